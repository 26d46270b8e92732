// The editor area: tabs over one CodeMirror view (each text tab keeps its own
// editor state, with its undo history) and tabs that show a panel of their own.
import { EditorView, basicSetup } from "codemirror";
import { EditorState, Compartment } from "@codemirror/state";
import { keymap } from "@codemirror/view";
import { indentWithTab } from "@codemirror/commands";
import { oneDark } from "@codemirror/theme-one-dark";
import { languageSupport } from "./languages.js";
import { el, icon } from "../ui/dom.js";
import { openDialog } from "../ui/dialogs.js";
import { isWithin } from "../core/paths.js";
import { replaceMissingGlyphs } from "../workspace/file-info.js";

const tabs = [];
let active = null;
const listeners = new Set();
const languageSlot = new Compartment();

const tabBar = () => document.getElementById("tabs");
const editorHost = () => document.getElementById("editor-host");
const customHost = () => document.getElementById("custom-host");

const view = new EditorView({
  parent: document.getElementById("editor-host"),
  state: EditorState.create({ doc: "" }),
  dispatch(transaction) {
    view.update([transaction]);
    if (active?.kind !== "text") return;
    active.state = view.state;
    if (transaction.docChanged) refreshDirty(active);
    if (transaction.docChanged || transaction.selection) renderCursor();
  },
});

function extensionsFor(languageId) {
  return [
    basicSetup,
    keymap.of([indentWithTab]),
    oneDark,
    EditorView.theme({ "&": { height: "100%" }, ".cm-scroller": { fontFamily: "var(--mono)" } }),
    languageSlot.of(languageSupport(languageId)),
  ];
}

function refreshDirty(tab) {
  const dirty = !tab.state.doc.eq(tab.saved);
  if (dirty === tab.dirty) return;
  tab.dirty = dirty;
  tab.element.classList.toggle("dirty", dirty);
  emit();
}

function renderCursor() {
  const cursor = document.getElementById("cursor-status");
  const language = document.getElementById("language-status");
  if (active?.kind !== "text") {
    cursor.textContent = "";
    language.textContent = "";
    return;
  }
  const head = active.state.selection.main.head;
  const line = active.state.doc.lineAt(head);
  cursor.textContent = `Ln ${line.number}, Col ${head - line.from + 1}`;
  language.textContent = active.languageId;
}

function emit() {
  for (const listener of listeners) listener();
}

function tabElement(tab) {
  const element = el("div.tab", { role: "tab", title: tab.tooltip ?? tab.title, draggable: "false" },
    icon(tab.iconClass),
    el("span.tab-title", {}, tab.title),
    el("span.dirty-dot", { title: "Unsaved changes" }),
    el("button.tab-close", { title: "Close", onclick: (event) => { event.stopPropagation(); closeTab(tab); } }, icon("fas fa-xmark")));
  element.addEventListener("mousedown", (event) => {
    if (event.button === 1) {
      event.preventDefault();
      closeTab(tab);
    }
  });
  element.addEventListener("click", () => activate(tab));
  return element;
}

function addTab(tab) {
  tab.element = tabElement(tab);
  tabs.push(tab);
  tabBar().append(tab.element);
  replaceMissingGlyphs(tab.element);
  activate(tab);
  return tab;
}

export function activate(tab) {
  if (active?.kind === "text") active.state = view.state;
  active = tab;
  for (const other of tabs) other.element.classList.toggle("active", other === tab);
  document.getElementById("welcome").hidden = Boolean(tab);
  editorHost().hidden = tab?.kind !== "text";
  customHost().hidden = tab?.kind !== "custom";
  if (tab?.kind === "text") {
    view.setState(tab.state);
    view.focus();
  } else if (tab?.kind === "custom") {
    customHost().replaceChildren(tab.panel);
    tab.onShow?.();
  }
  tab?.element.scrollIntoView({ block: "nearest", inline: "nearest" });
  renderCursor();
  emit();
}

export function findTab(key) {
  return tabs.find((tab) => tab.key === key);
}

// A text tab; save(content) stores the text and throws a Failure when it cannot.
export function openTextTab({ key, title, tooltip, iconClass, languageId, content, save, path = null }) {
  const existing = findTab(key);
  if (existing) {
    activate(existing);
    return existing;
  }
  const state = EditorState.create({ doc: content, extensions: extensionsFor(languageId) });
  return addTab({ kind: "text", key, title, tooltip, iconClass, languageId, state, saved: state.doc, dirty: false, save, path });
}

export function openCustomTab({ key, title, tooltip, iconClass, panel, onShow }) {
  const existing = findTab(key);
  if (existing) {
    activate(existing);
    return existing;
  }
  return addTab({ kind: "custom", key, title, tooltip, iconClass, panel, onShow });
}

export function activeTab() {
  return active;
}

export function dirtyTabs() {
  return tabs.filter((tab) => tab.dirty);
}

export async function saveTab(tab) {
  const content = tab.state.doc.toString();
  await tab.save(content);
  tab.saved = tab.state.doc;
  refreshDirty(tab);
}

async function askAboutUnsaved(tab) {
  return openDialog({
    title: "Unsaved changes",
    body: el("p.confirm-text", {}, `${tab.title} has changes that are not saved.`),
    buttons: [
      { label: "Cancel", onClick: (close) => close("cancel") },
      { label: "Discard", kind: "danger", onClick: (close) => close("discard") },
      { label: "Save", kind: "primary", onClick: (close) => close("save") },
    ],
  });
}

// Closes a tab, asking first when it holds unsaved changes. Resolves true when closed.
export async function closeTab(tab, { force = false } = {}) {
  if (!tab) return false;
  if (tab.dirty && !force) {
    activate(tab);
    const answer = await askAboutUnsaved(tab);
    if (answer === "save") await saveTab(tab);
    else if (answer !== "discard") return false;
  }
  const index = tabs.indexOf(tab);
  if (index < 0) return false;
  tabs.splice(index, 1);
  tab.element.remove();
  if (active === tab) {
    active = null;
    activate(tabs[Math.min(index, tabs.length - 1)] ?? null);
  }
  emit();
  return true;
}

export function cycleTabs(step) {
  if (!tabs.length) return;
  const index = tabs.indexOf(active);
  activate(tabs[(index + step + tabs.length) % tabs.length]);
}

// Keeps open file tabs on their files when a file or folder was renamed or moved.
export function movePaths(oldPath, newPath, describe) {
  for (const tab of tabs) {
    if (!tab.path || !isWithin(tab.path, oldPath)) continue;
    tab.path = newPath + tab.path.slice(oldPath.length);
    tab.key = tab.path;
    Object.assign(tab, describe(tab.path));
    tab.element.title = tab.path;
    tab.element.querySelector(".tab-title").textContent = tab.title;
  }
  emit();
}

// Closes the tabs of files that were deleted, without asking.
export function dropPaths(path) {
  for (const tab of tabs.filter((candidate) => candidate.path && isWithin(candidate.path, path))) closeTab(tab, { force: true });
}

export function onTabsChange(listener) {
  listeners.add(listener);
}
