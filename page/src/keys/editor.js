// The key bindings dialog: the bindings kept in keybinds.json, added with
// addKey, given a new key with s (member "keyBind"), removed with deleteKey;
// and the page's defaults, which an entry for the same action overrides.
import { call } from "../core/host.js";
import { Failure } from "../core/replies.js";
import { attempt } from "../core/report.js";
import { pageLog } from "../core/log.js";
import { actionList, actionLabel } from "../core/actions.js";
import { el, icon } from "../ui/dom.js";
import { openDialog } from "../ui/dialogs.js";
import { notify } from "../ui/notify.js";
import { comboOf } from "./combo.js";
import { defaultKeys, isKeyBinding, loadBindings, storedEntries } from "./bindings.js";

const tag = "keys.js";

// An input that takes the next key combination pressed in it.
function keyCaptureInput(initial = "") {
  const input = el("input.key-capture", { readonly: true, value: initial, placeholder: "Press keys…", "aria-label": "Key combination" });
  input.addEventListener("keydown", (event) => {
    if (event.key === "Tab") return;
    event.preventDefault();
    const combo = comboOf(event);
    if (combo) input.value = combo;
  });
  return input;
}

function kbd(combo) {
  return el("kbd", {}, combo);
}

async function changed(what, detail) {
  pageLog(tag, what, detail);
  await loadBindings();
}

function addBinding(name, key, action) {
  return attempt(tag, "Could not add the key binding", async () => {
    if (!name.trim()) throw new Failure("The binding needs a name");
    if (!key) throw new Failure("Press the keys of the binding first");
    await call("addKey", name.trim(), key, action);
    await changed("key binding added", `${name.trim()}: ${key} -> ${action}`);
    notify.success(`${key} now runs ${actionLabel(action) ?? action}`);
  });
}

function changeKey(name, key) {
  return attempt(tag, "Could not change the key", async () => {
    await call("s", name, key, "keyBind");
    await changed("key binding changed", `${name}: ${key}`);
  });
}

function removeBinding(name) {
  return attempt(tag, "Could not remove the key binding", async () => {
    await call("deleteKey", name);
    await changed("key binding removed", name);
  });
}

function storedRows(rerender) {
  return Object.entries(storedEntries()).map(([name, entry]) => {
    if (!isKeyBinding(entry)) {
      return el("tr.other-entry", {}, el("td", {}, name), el("td", { colspan: 2 }, el("code", {}, JSON.stringify(entry))),
        el("td.row-actions", {}, el("button.mini", { title: `Remove ${name}`, onclick: () => removeBinding(name).then(rerender) }, icon("fas fa-trash-can"))));
    }
    const capture = keyCaptureInput(entry.keyBind);
    return el("tr", { dataset: { binding: name } },
      el("td", {}, name),
      el("td", {}, actionLabel(entry.command) ?? el("span.warning", {}, `unknown action ${entry.command}`)),
      el("td", {}, capture),
      el("td.row-actions", {},
        el("button.mini", { title: "Keep the new key", onclick: () => capture.value !== entry.keyBind && changeKey(name, capture.value).then(rerender) }, icon("fas fa-check")),
        el("button.mini", { title: `Remove ${name}`, onclick: () => removeBinding(name).then(rerender) }, icon("fas fa-trash-can"))));
  });
}

function defaultRows() {
  const overridden = new Set(Object.values(storedEntries()).filter(isKeyBinding).map((entry) => entry.command));
  return Object.entries(defaultKeys).map(([action, combo]) => el("tr" + (overridden.has(action) ? ".overridden" : ""), {},
    el("td", {}, actionLabel(action) ?? action), el("td", {}, kbd(combo)), el("td", {}, overridden.has(action) ? "also bound above" : "")));
}

export function openKeyBindings() {
  const body = el("div.keys-form");
  const render = () => {
    const nameInput = el("input", { placeholder: "Name", spellcheck: "false", "aria-label": "Binding name" });
    const keyInput = keyCaptureInput();
    const actionSelect = el("select", { "aria-label": "Action" }, actionList().map((action) => el("option", { value: action.name }, action.label)));
    actionSelect.addEventListener("change", () => { if (!nameInput.value) nameInput.value = actionSelect.value; });
    const add = () => addBinding(nameInput.value || actionSelect.value, keyInput.value, actionSelect.value).then(render);
    body.replaceChildren(
      el("h4", {}, "Add a binding"),
      el("div.row.add-binding", {}, nameInput, keyInput, actionSelect, el("button.btn.primary", { type: "button", onclick: add }, icon("fas fa-plus"), el("span", {}, "Add"))),
      el("h4", {}, "Your bindings"),
      Object.keys(storedEntries()).length
        ? el("table.keys-table", {}, el("thead", {}, el("tr", {}, el("th", {}, "Name"), el("th", {}, "Action"), el("th", {}, "Keys"), el("th"))), el("tbody", {}, storedRows(render)))
        : el("p.muted", {}, "None yet: the defaults below apply."),
      el("h4", {}, "Defaults"),
      el("table.keys-table.defaults", {}, el("tbody", {}, defaultRows())));
  };
  render();
  return openDialog({ title: "Key bindings", className: "keys-dialog", body, buttons: [{ label: "Done", kind: "primary", onClick: (close) => close(true) }] });
}
