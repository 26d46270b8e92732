// The workspace: the folder the user opened, shown as a tree (listFiles) with
// icons from fileInfo. Files and folders are created, renamed, moved by drag
// and drop, and deleted after a confirmation.
import { call } from "../core/host.js";
import { checked, Failure } from "../core/replies.js";
import { attempt } from "../core/report.js";
import { pageLog } from "../core/log.js";
import { announce } from "../core/events.js";
import { baseName, joinPath, parentOf, isWithin } from "../core/paths.js";
import { el, icon } from "../ui/dom.js";
import { askText, confirmStep } from "../ui/dialogs.js";
import { showContextMenu } from "../ui/context-menu.js";
import { notify } from "../ui/notify.js";
import { fileInfo, iconClasses, replaceMissingGlyphs } from "./file-info.js";
import { openPath, describeFile } from "../editor/files.js";
import { movePaths, dropPaths } from "../editor/editor.js";

const tag = "tree.js";
const dragType = "application/x-quorvel-path";
const state = { root: null, nodes: [], expanded: new Set(), selected: null, icons: new Map() };
const treeElement = () => document.getElementById("tree");

export function workspaceRoot() {
  return state.root;
}

function nodeAt(path, nodes = state.nodes) {
  for (const node of nodes) {
    if (node.path === path) return node;
    if (node.children && isWithin(path, node.path)) {
      const found = nodeAt(path, node.children);
      if (found) return found;
    }
  }
  return null;
}

function childrenOf(folder) {
  return folder === state.root ? state.nodes : nodeAt(folder)?.children ?? [];
}

// The folder that "new file" and "new folder" work in: the selected folder,
// the folder of the selected file, or the workspace itself.
function targetFolder() {
  const selected = state.selected && nodeAt(state.selected);
  if (!selected) return state.root;
  return selected.type === "folder" ? selected.path : parentOf(selected.path);
}

function requireWorkspace() {
  if (!state.root) throw new Failure("Open a folder first");
}

function checkNewName(folder, name) {
  if (!name.trim()) throw new Failure("A name is needed");
  if (/[\\/]/.test(name)) throw new Failure("A name cannot hold / or \\");
  if (childrenOf(folder).some((node) => node.name === name)) throw new Failure(`${name} exists already in ${baseName(folder)}`);
}

async function loadIcons(nodes) {
  const files = [];
  const walk = (list) => list.forEach((node) => (node.type === "file" ? files.push(node) : walk(node.children)));
  walk(nodes);
  const answers = await Promise.allSettled(files.map((node) => fileInfo(node.path)));
  const failed = answers.find((answer) => answer.status === "rejected");
  if (failed) notify.error(`File icons: ${failed.reason.message}`);
  state.icons = new Map(files.map((node, index) => [node.path, answers[index].value?.ico ?? ""]));
}

function openWorkspace(path) {
  return attempt(tag, "Could not open the folder", async () => {
    state.root = path;
    state.nodes = [];
    state.expanded.clear();
    state.selected = null;
    document.getElementById("workspace-name").textContent = baseName(path);
    document.getElementById("workspace-name").title = path;
    document.title = `${baseName(path)} — Quorvel`;
    render();
    await refreshTree();
    pageLog(tag, "workspace opened", path);
    announce("workspace", path);
  });
}

export function chooseWorkspace() {
  return attempt(tag, "Could not open a folder", async () => {
    const reply = checked(await call("openFolder"));
    if (!reply.path) return;
    await openWorkspace(reply.path);
  });
}

export function refreshTree() {
  return attempt(tag, "Could not list the workspace", async () => {
    if (!state.root) return render();
    const reply = checked(await call("listFiles", state.root));
    state.nodes = reply.files;
    await loadIcons(state.nodes);
    render();
  });
}

export function collapseTree() {
  state.expanded.clear();
  render();
}

function render() {
  const tree = treeElement();
  if (!state.root) {
    tree.replaceChildren(el("div.empty-state", {}, el("p", {}, "No folder is open."),
      el("button.btn.primary", { dataset: { action: "openFolder" } }, icon("fas fa-folder-open"), el("span", {}, "Open folder"))));
    return;
  }
  const rootRow = el("div.tree-root", { title: state.root, dataset: { path: state.root, folder: "true" } },
    icon("fas fa-chevron-down"), el("span", {}, baseName(state.root)));
  tree.replaceChildren(rootRow, renderList(state.nodes, 0));
  replaceMissingGlyphs(tree);
  if (!state.nodes.length) tree.append(el("div.empty-state.small", {}, "This folder is empty."));
}

// The host lists entries in the file system's order; the tree shows folders
// first, then files, each by name.
const byKindThenName = (a, b) => (a.type === b.type ? a.name.localeCompare(b.name, undefined, { numeric: true, sensitivity: "base" }) : a.type === "folder" ? -1 : 1);

function renderList(nodes, depth) {
  return el("ul.tree-list", { role: depth ? "group" : "tree" }, [...nodes].sort(byKindThenName).map((node) => renderNode(node, depth)));
}

function renderNode(node, depth) {
  const isFolder = node.type === "folder";
  const open = isFolder && state.expanded.has(node.path);
  const row = el("div.tree-row" + (state.selected === node.path ? ".selected" : ""), {
    draggable: "true",
    title: node.path,
    style: `padding-left: ${8 + depth * 14}px`,
    dataset: { path: node.path, folder: String(isFolder) },
  },
  el("span.chevron", {}, isFolder ? icon(open ? "fas fa-chevron-down" : "fas fa-chevron-right") : null),
  icon(isFolder ? (open ? "fas fa-folder-open folder-icon" : "fas fa-folder folder-icon") : iconClasses(state.icons.get(node.path))),
  el("span.tree-name", {}, node.name));
  return el("li", { role: "treeitem", "aria-expanded": isFolder ? String(open) : undefined },
    row, open ? renderList(node.children, depth + 1) : null);
}

function select(path) {
  state.selected = path;
  for (const row of treeElement().querySelectorAll(".tree-row")) row.classList.toggle("selected", row.dataset.path === path);
}

function toggleFolder(path) {
  if (state.expanded.has(path)) state.expanded.delete(path);
  else state.expanded.add(path);
  render();
}

export function newFile() {
  return attempt(tag, "Could not create the file", async () => {
    requireWorkspace();
    const folder = targetFolder();
    const name = await askText("New file", `File name in ${baseName(folder)}`, "", { okLabel: "Create" });
    if (name === null) return;
    checkNewName(folder, name);
    checked(await call("makeFile", folder, name));
    state.expanded.add(folder);
    pageLog(tag, "file created", joinPath(folder, name));
    await refreshTree();
    await openPath(joinPath(folder, name));
  });
}

export function newFolder() {
  return attempt(tag, "Could not create the folder", async () => {
    requireWorkspace();
    const folder = targetFolder();
    if (childrenOf(folder).some((node) => node.name === "NewFolder")) throw new Failure(`Rename the NewFolder in ${baseName(folder)} first`);
    const name = await askText("New folder", `Folder name in ${baseName(folder)}`, "NewFolder", { okLabel: "Create" });
    if (name === null) return;
    if (name !== "NewFolder") checkNewName(folder, name);
    checked(await call("makeFolder", folder));
    if (name !== "NewFolder") checked(await call("renameFile", name, joinPath(folder, "NewFolder")));
    state.expanded.add(folder);
    pageLog(tag, "folder created", joinPath(folder, name));
    await refreshTree();
  });
}

function renameEntry(path) {
  return attempt(tag, `Could not rename ${baseName(path)}`, async () => {
    const name = await askText("Rename", "New name", baseName(path), { okLabel: "Rename" });
    if (name === null || name === baseName(path)) return;
    checkNewName(parentOf(path), name);
    const reply = checked(await call("renameFile", name, path));
    if (state.expanded.delete(path)) state.expanded.add(reply.newPath);
    movePaths(path, reply.newPath, describeFile);
    state.selected = reply.newPath;
    pageLog(tag, "renamed", `${path} -> ${reply.newPath}`);
    await refreshTree();
  });
}

function deleteEntry(path) {
  return attempt(tag, `Could not delete ${baseName(path)}`, async () => {
    const node = nodeAt(path);
    const what = node?.type === "folder" ? `the folder ${baseName(path)} and everything in it` : baseName(path);
    if (!(await confirmStep("Delete", `Delete ${what}? This cannot be undone.`, "Delete", true))) return;
    checked(await call("deleteFile", path));
    dropPaths(path);
    pageLog(tag, "deleted", path);
    await refreshTree();
  });
}

function moveEntry(path, folder) {
  return attempt(tag, `Could not move ${baseName(path)}`, async () => {
    if (parentOf(path) === folder) return;
    if (isWithin(folder, path)) throw new Failure("A folder cannot move into itself");
    const reply = checked(await call("moveFile", path, folder), { 2: `${baseName(folder)} is not a folder` });
    const newPath = joinPath(folder, baseName(path));
    if (state.expanded.delete(path)) state.expanded.add(newPath);
    state.expanded.add(folder);
    movePaths(path, newPath, describeFile);
    pageLog(tag, "moved", `${path} -> ${folder}`);
    notify.success(`Moved ${baseName(path)} to ${baseName(folder)}`);
    return reply;
  }).finally(refreshTree);
}

function copyPath(path) {
  navigator.clipboard.writeText(path).then(() => notify.info("Path copied"), () => notify.error("The clipboard is not available"));
}

function menuFor(path, isFolder) {
  const items = [];
  if (!isFolder) items.push({ label: "Open", icon: "fas fa-file-pen", run: () => openPath(path) });
  if (isFolder) {
    items.push({ label: "New file…", icon: "fas fa-file-circle-plus", run: () => { select(path); newFile(); } });
    items.push({ label: "New folder…", icon: "fas fa-folder-plus", run: () => { select(path); newFolder(); } });
  }
  if (path !== state.root) {
    items.push(null, { label: "Rename…", icon: "fas fa-i-cursor", run: () => renameEntry(path) });
    items.push({ label: "Delete…", icon: "fas fa-trash-can", danger: true, run: () => deleteEntry(path) });
  }
  items.push(null, { label: "Copy path", icon: "fas fa-copy", run: () => copyPath(path) });
  items.push({ label: "Refresh", icon: "fas fa-rotate-right", run: refreshTree });
  return items;
}

function rowOf(event) {
  return event.target.closest(".tree-row, .tree-root");
}

function dropFolderOf(event) {
  const row = rowOf(event);
  if (!row) return state.root;
  return row.dataset.folder === "true" ? row.dataset.path : parentOf(row.dataset.path);
}

function wireTree() {
  const tree = treeElement();
  tree.addEventListener("click", (event) => {
    const row = event.target.closest(".tree-row");
    if (!row) return;
    select(row.dataset.path);
    if (row.dataset.folder === "true") toggleFolder(row.dataset.path);
    else openPath(row.dataset.path);
  });
  tree.addEventListener("contextmenu", (event) => {
    if (!state.root) return;
    event.preventDefault();
    const row = rowOf(event);
    const path = row?.dataset.path ?? state.root;
    if (row) select(path);
    showContextMenu(event.clientX, event.clientY, menuFor(path, !row || row.dataset.folder === "true"));
  });
  tree.addEventListener("keydown", (event) => {
    if (!state.selected) return;
    if (event.key === "F2") renameEntry(state.selected);
    else if (event.key === "Delete") deleteEntry(state.selected);
  });
  tree.addEventListener("dragstart", (event) => {
    const row = event.target.closest(".tree-row");
    if (!row) return;
    event.dataTransfer.setData(dragType, row.dataset.path);
    event.dataTransfer.effectAllowed = "move";
  });
  tree.addEventListener("dragover", (event) => {
    if (!event.dataTransfer.types.includes(dragType)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "move";
    const folder = dropFolderOf(event);
    for (const row of tree.querySelectorAll(".drop-target")) row.classList.remove("drop-target");
    tree.querySelector(`[data-path="${CSS.escape(folder)}"]`)?.classList.add("drop-target");
  });
  tree.addEventListener("dragleave", (event) => {
    if (!tree.contains(event.relatedTarget)) for (const row of tree.querySelectorAll(".drop-target")) row.classList.remove("drop-target");
  });
  tree.addEventListener("drop", (event) => {
    const path = event.dataTransfer.getData(dragType);
    for (const row of tree.querySelectorAll(".drop-target")) row.classList.remove("drop-target");
    if (!path) return;
    event.preventDefault();
    moveEntry(path, dropFolderOf(event));
  });
}

export function restoreLastWorkspace() {
  return attempt(tag, "Could not get the last workspace back", async () => {
    const last = await call("getLastWorkspace");
    if (typeof last === "string" && last) await openWorkspace(last);
    else render();
  });
}

wireTree();
