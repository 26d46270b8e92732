// Short messages in the lower right corner. The same text shown again while
// it is still up refreshes the one message instead of stacking copies.
import { el, icon } from "./dom.js";

const icons = { info: "fas fa-circle-info", success: "fas fa-circle-check", error: "fas fa-circle-exclamation" };
const shown = new Map();

function show(kind, text, lifetime) {
  const root = document.getElementById("toasts");
  const key = `${kind}:${text}`;
  const existing = shown.get(key);
  if (existing) {
    clearTimeout(existing.timer);
    existing.timer = setTimeout(existing.close, lifetime);
    return;
  }
  const toast = el("div.toast." + kind, { role: kind === "error" ? "alert" : "status" }, icon(icons[kind]), el("span.toast-text", {}, text));
  const entry = { timer: 0, close: () => {} };
  entry.close = () => {
    shown.delete(key);
    toast.classList.add("leaving");
    setTimeout(() => toast.remove(), 200);
  };
  toast.append(el("button.toast-close", { title: "Dismiss", onclick: entry.close }, icon("fas fa-xmark")));
  entry.timer = setTimeout(entry.close, lifetime);
  shown.set(key, entry);
  root.append(toast);
}

export const notify = {
  info: (text) => show("info", text, 4000),
  success: (text) => show("success", text, 3500),
  error: (text) => show("error", text, 9000),
};
