// The notes view: note files and dictionaries listed from their folders,
// created with their starter text, renamed, opened as item views or as text
// saved whole (saveNote, saveDict).
import { call } from "../core/host.js";
import { checked, Failure } from "../core/replies.js";
import { attempt } from "../core/report.js";
import { pageLog } from "../core/log.js";
import { el, icon } from "../ui/dom.js";
import { askText } from "../ui/dialogs.js";
import { showContextMenu } from "../ui/context-menu.js";
import { notify } from "../ui/notify.js";
import { openCustomTab, openTextTab, findTab, closeTab } from "../editor/editor.js";
import { kinds } from "./kinds.js";
import { noteItemsPanel, dictItemsPanel } from "./items.js";

const tag = "notes.js";
const entries = { note: [], dict: [] };

const itemsKey = (spec, name) => `${spec.kind}-items:${name}`;
const textKey = (spec, name) => `${spec.kind}-text:${name}`;

function refreshList(spec) {
  return attempt(tag, `Could not list the ${spec.title} files`, async () => {
    const reply = checked(await call(spec.listOp));
    entries[spec.kind] = reply[spec.listKey];
    renderList(spec);
  });
}

function renderList(spec) {
  const list = document.getElementById(spec.listElement);
  const items = entries[spec.kind];
  if (!items.length) {
    list.replaceChildren(el("li.empty", {}, `No ${spec.title} files yet`));
    return;
  }
  list.replaceChildren(...items.map((entry) => el("li.file-entry", {
    title: entry.path,
    onclick: () => openItems(spec, entry),
    oncontextmenu: (event) => {
      event.preventDefault();
      showContextMenu(event.clientX, event.clientY, [
        { label: "Open", icon: "fas fa-list", run: () => openItems(spec, entry) },
        { label: "Edit as text", icon: "fas fa-file-pen", run: () => openText(spec, entry) },
        { label: "Rename…", icon: "fas fa-i-cursor", run: () => rename(spec, entry) },
      ]);
    },
  },
  icon(spec.icon),
  el("span.entry-name", {}, entry.name),
  el("button.mini.entry-action", { title: `Rename ${entry.name}`, onclick: (event) => { event.stopPropagation(); rename(spec, entry); } }, icon("fas fa-pen")))));
}

async function closeTabsOf(spec, name) {
  for (const key of [textKey(spec, name), itemsKey(spec, name)]) {
    const tab = findTab(key);
    if (tab && !(await closeTab(tab))) return false;
  }
  return true;
}

function openItems(spec, entry) {
  const key = itemsKey(spec, entry.name);
  if (findTab(key)) return openCustomTab({ key });
  const build = spec.kind === "note" ? noteItemsPanel : dictItemsPanel;
  const view = build(entry, spec, {
    onEditText: () => openText(spec, entry),
    onDeleted: async () => {
      await closeTabsOf(spec, entry.name);
      await refreshList(spec);
    },
  });
  return openCustomTab({
    key,
    title: entry.name,
    tooltip: `${entry.name} (${spec.title})`,
    iconClass: spec.icon,
    panel: view.panel,
    onShow: view.refresh,
  });
}

function openText(spec, entry) {
  return attempt(tag, `Could not open ${entry.name}`, async () => {
    if (findTab(textKey(spec, entry.name))) return openTextTab({ key: textKey(spec, entry.name) });
    const reply = checked(await call("loadFile", entry.path));
    openTextTab({
      key: textKey(spec, entry.name),
      title: entry.name,
      tooltip: `${entry.name} (${spec.title}, text)`,
      iconClass: spec.icon,
      languageId: "yaml",
      content: reply.content,
      save: async (content) => {
        checked(await call(spec.saveOp, entry.name, content));
        pageLog(tag, `${spec.title} saved`, entry.name);
      },
    });
  });
}

function createFile(spec) {
  return attempt(tag, `Could not create the ${spec.title}`, async () => {
    const name = await askText(`New ${spec.title}`, `Name of the ${spec.title} file`, "", { okLabel: "Create" });
    if (name === null) return;
    if (!name.trim()) throw new Failure("A name is needed");
    if (/[\\/]/.test(name)) throw new Failure("A name cannot hold / or \\");
    if (entries[spec.kind].some((entry) => entry.name === name)) throw new Failure(`${name} exists already`);
    checked(await call(spec.newOp, name));
    pageLog(tag, `${spec.title} created`, name);
    await refreshList(spec);
    const entry = entries[spec.kind].find((candidate) => candidate.name === name);
    if (entry) openItems(spec, entry);
  });
}

function rename(spec, entry) {
  return attempt(tag, `Could not rename ${entry.name}`, async () => {
    const name = await askText(`Rename ${spec.title}`, "New name", entry.name, { okLabel: "Rename" });
    if (name === null || name === entry.name) return;
    if (!name.trim() || /[\\/]/.test(name)) throw new Failure("Give a plain file name");
    if (!(await closeTabsOf(spec, entry.name))) return;
    checked(await call("renameFile", name, spec.token, entry.name));
    pageLog(tag, `${spec.title} renamed`, `${entry.name} -> ${name}`);
    notify.success(`Renamed ${entry.name} to ${name}`);
    await refreshList(spec);
  });
}

export function initNotes() {
  document.getElementById("new-note").addEventListener("click", () => createFile(kinds.note));
  document.getElementById("new-dict").addEventListener("click", () => createFile(kinds.dict));
  document.getElementById("refresh-notes").addEventListener("click", () => refreshList(kinds.note));
  document.getElementById("refresh-dicts").addEventListener("click", () => refreshList(kinds.dict));
}

export function refreshNotes() {
  return Promise.all([refreshList(kinds.note), refreshList(kinds.dict)]);
}
