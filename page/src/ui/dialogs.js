// Modal dialogs: ask for a text, confirm a step, or show any content.
import { el, icon } from "./dom.js";

// Shows a dialog; resolves with the value passed to close(), or null when
// the user dismisses it (Escape, the close button, a click outside).
export function openDialog({ title, body, buttons = [], className = "", onOpen }) {
  return new Promise((resolve) => {
    const root = document.getElementById("modal-root");
    const previousFocus = document.activeElement;
    let finished = false;
    const close = (value = null) => {
      if (finished) return;
      finished = true;
      backdrop.remove();
      document.removeEventListener("keydown", onKey, true);
      previousFocus?.focus?.();
      resolve(value);
    };
    const footer = el("footer.dialog-buttons", {}, buttons.map((button) =>
      el(`button.btn${button.kind ? "." + button.kind : ""}`, { type: "button", onclick: () => button.onClick(close) }, button.icon ? icon(button.icon) : null, el("span", {}, button.label))));
    const dialog = el("div.dialog" + (className ? "." + className : ""), { role: "dialog", "aria-modal": "true", "aria-label": title },
      el("header.dialog-title", {}, el("h3", {}, title), el("button.mini", { title: "Close", onclick: () => close(null) }, icon("fas fa-xmark"))),
      el("div.dialog-body", {}, body),
      buttons.length ? footer : null);
    const backdrop = el("div.backdrop", { onmousedown: (event) => event.target === backdrop && close(null) }, dialog);
    const onKey = (event) => {
      if (event.key === "Escape") {
        event.stopPropagation();
        close(null);
      }
    };
    document.addEventListener("keydown", onKey, true);
    root.append(backdrop);
    onOpen?.(close, dialog);
    (dialog.querySelector("[autofocus]") ?? dialog.querySelector("input, select, textarea, button.primary"))?.focus();
  });
}

export function askText(title, label, initial = "", { type = "text", okLabel = "OK" } = {}) {
  const input = el("input.wide", { type, value: initial, autofocus: true, spellcheck: "false", "aria-label": label });
  const submit = (close) => close(input.value);
  return openDialog({
    title,
    body: el("label.field", {}, el("span", {}, label), input),
    buttons: [
      { label: "Cancel", onClick: (close) => close(null) },
      { label: okLabel, kind: "primary", onClick: submit },
    ],
    onOpen: (close) => {
      input.addEventListener("keydown", (event) => {
        if (event.key !== "Enter") return;
        // Without this the Enter would go on to click the button that gets the focus back.
        event.preventDefault();
        submit(close);
      });
      if (type === "text") input.select();
    },
  });
}

export async function confirmStep(title, message, okLabel = "OK", danger = false) {
  const answer = await openDialog({
    title,
    body: el("p.confirm-text", {}, message),
    buttons: [
      { label: "Cancel", onClick: (close) => close(false) },
      { label: okLabel, kind: danger ? "danger" : "primary", onClick: (close) => close(true) },
    ],
  });
  return answer === true;
}
