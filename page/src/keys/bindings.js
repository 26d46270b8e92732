// Key bindings: the page's defaults, overridden by the entries of
// keybinds.json that hold {"keyBind", "command"}. A key press that matches a
// binding runs its action; bindings are read again after every change, so
// a change applies at once.
import { call } from "../core/host.js";
import { attempt } from "../core/report.js";
import { runAction } from "../core/actions.js";
import { comboOf, normalizeCombo } from "./combo.js";

export const defaultKeys = {
  save: "Ctrl+S",
  saveAll: "Ctrl+Shift+S",
  run: "F5",
  openFolder: "Ctrl+Shift+O",
  openFile: "Ctrl+O",
  newFile: "Ctrl+Alt+N",
  closeTab: "Alt+W",
  nextTab: "Alt+PageDown",
  previousTab: "Alt+PageUp",
  togglePanel: "Ctrl+J",
  toggleSidebar: "Ctrl+B",
  focusTerminal: "Ctrl+`",
  settings: "Ctrl+,",
};

let stored = {};
let byCombo = new Map();
const listeners = new Set();

export function isKeyBinding(value) {
  return value !== null && typeof value === "object" && typeof value.keyBind === "string" && typeof value.command === "string";
}

export function storedEntries() {
  return stored;
}

function rebuild() {
  byCombo = new Map();
  for (const [action, combo] of Object.entries(defaultKeys)) byCombo.set(combo, action);
  for (const entry of Object.values(stored)) if (isKeyBinding(entry)) byCombo.set(normalizeCombo(entry.keyBind), entry.command);
  for (const listener of listeners) listener();
}

export function keyFor(action) {
  for (const [combo, bound] of byCombo) if (bound === action) return combo;
  return null;
}

export function onBindingsChange(listener) {
  listeners.add(listener);
}

export function loadBindings() {
  return attempt("keys.js", "Could not read the key bindings", async () => {
    const value = await call("getKeybinds");
    stored = value && typeof value === "object" && !Array.isArray(value) ? value : {};
    rebuild();
  });
}

function onKeyDown(event) {
  if (event.target.closest?.(".key-capture")) return;
  if (document.getElementById("modal-root").childElementCount) return;
  const combo = comboOf(event);
  const action = combo && byCombo.get(combo);
  if (!action) return;
  event.preventDefault();
  event.stopPropagation();
  runAction(action);
}

export function initBindings() {
  rebuild();
  window.addEventListener("keydown", onKeyDown, true);
}
