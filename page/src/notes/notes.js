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

const itemsKey = (family, name) => `${family.kind}-items:${name}`;
const textKey = (family, name) => `${family.kind}-text:${name}`;

function refreshList(family) {
  return attempt(tag, `Could not list the ${family.title} files`, async () => {
    const reply = checked(await call(family.listOp));
    entries[family.kind] = reply[family.listKey];
    renderList(family);
  });
}

function renderList(family) {
  const list = document.getElementById(family.listElement);
  const items = entries[family.kind];
  if (!items.length) {
    list.replaceChildren(el("li.empty", {}, `No ${family.title} files yet`));
    return;
  }
  list.replaceChildren(...items.map((entry) => el("li.file-entry", {
    title: entry.path,
    onclick: () => openItems(family, entry),
    oncontextmenu: (event) => {
      event.preventDefault();
      showContextMenu(event.clientX, event.clientY, [
        { label: "Open", icon: "fas fa-list", run: () => openItems(family, entry) },
        { label: "Edit as text", icon: "fas fa-file-pen", run: () => openText(family, entry) },
        { label: "Rename…", icon: "fas fa-i-cursor", run: () => rename(family, entry) },
      ]);
    },
  },
  icon(family.icon),
  el("span.entry-name", {}, entry.name),
  el("button.mini.entry-action", { title: `Rename ${entry.name}`, onclick: (event) => { event.stopPropagation(); rename(family, entry); } }, icon("fas fa-pen")))));
}

async function closeTabsOf(family, name) {
  for (const key of [textKey(family, name), itemsKey(family, name)]) {
    const tab = findTab(key);
    if (tab && !(await closeTab(tab))) return false;
  }
  return true;
}

function openItems(family, entry) {
  const key = itemsKey(family, entry.name);
  if (findTab(key)) return openCustomTab({ key });
  const build = family.kind === "note" ? noteItemsPanel : dictItemsPanel;
  const view = build(entry, family, {
    onEditText: () => openText(family, entry),
    onDeleted: async () => {
      await closeTabsOf(family, entry.name);
      await refreshList(family);
    },
  });
  return openCustomTab({
    key,
    title: entry.name,
    tooltip: `${entry.name} (${family.title})`,
    iconClass: family.icon,
    panel: view.panel,
    onShow: view.refresh,
  });
}

function openText(family, entry) {
  return attempt(tag, `Could not open ${entry.name}`, async () => {
    if (findTab(textKey(family, entry.name))) return openTextTab({ key: textKey(family, entry.name) });
    const reply = checked(await call("loadFile", entry.path));
    openTextTab({
      key: textKey(family, entry.name),
      title: entry.name,
      tooltip: `${entry.name} (${family.title}, text)`,
      iconClass: family.icon,
      languageId: "yaml",
      content: reply.content,
      save: async (content) => {
        checked(await call(family.saveOp, entry.name, content));
        pageLog(tag, `${family.title} saved`, entry.name);
      },
    });
  });
}

function createFile(family) {
  return attempt(tag, `Could not create the ${family.title}`, async () => {
    const name = await askText(`New ${family.title}`, `Name of the ${family.title} file`, "", { okLabel: "Create" });
    if (name === null) return;
    if (!name.trim()) throw new Failure("A name is needed");
    if (/[\\/]/.test(name)) throw new Failure("A name cannot hold / or \\");
    if (entries[family.kind].some((entry) => entry.name === name)) throw new Failure(`${name} exists already`);
    checked(await call(family.newOp, name));
    pageLog(tag, `${family.title} created`, name);
    await refreshList(family);
    const entry = entries[family.kind].find((candidate) => candidate.name === name);
    if (entry) openItems(family, entry);
  });
}

function rename(family, entry) {
  return attempt(tag, `Could not rename ${entry.name}`, async () => {
    const name = await askText(`Rename ${family.title}`, "New name", entry.name, { okLabel: "Rename" });
    if (name === null || name === entry.name) return;
    if (!name.trim() || /[\\/]/.test(name)) throw new Failure("Give a plain file name");
    if (!(await closeTabsOf(family, entry.name))) return;
    checked(await call("renameFile", name, family.token, entry.name));
    pageLog(tag, `${family.title} renamed`, `${entry.name} -> ${name}`);
    notify.success(`Renamed ${entry.name} to ${name}`);
    await refreshList(family);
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
