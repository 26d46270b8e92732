// Workspace files in editor tabs: open (loadFile), save (saveFile, content
// first then path), open from anywhere (openFile then loadFile).
import { call } from "../core/host.js";
import { checked, Failure } from "../core/replies.js";
import { attempt } from "../core/report.js";
import { pageLog } from "../core/log.js";
import { baseName } from "../core/paths.js";
import { notify } from "../ui/notify.js";
import { fileInfo, iconClasses } from "../workspace/file-info.js";
import { activeTab, dirtyTabs, openTextTab, saveTab, findTab, activate } from "./editor.js";

const tag = "editor.js";

export function describeFile(path) {
  return { title: baseName(path), tooltip: path };
}

export async function saveFileText(content, path) {
  checked(await call("saveFile", content, path));
}

export function openPath(path) {
  return attempt(tag, `Could not open ${baseName(path)}`, async () => {
    const existing = findTab(path);
    if (existing) return activate(existing);
    const [reply, info] = await Promise.all([call("loadFile", path), fileInfo(path)]);
    checked(reply);
    openTextTab({
      key: path,
      path,
      ...describeFile(path),
      iconClass: iconClasses(info.ico),
      languageId: info.lang,
      content: reply.content,
      save: (content) => saveFileText(content, path),
    });
    pageLog(tag, "opened", path);
  });
}

export function openFromAnywhere() {
  return attempt(tag, "Could not open a file", async () => {
    const reply = checked(await call("openFile"));
    if (!reply.path) return;
    await openPath(reply.path);
  });
}

export function saveActive() {
  const tab = activeTab();
  if (tab?.kind !== "text") {
    notify.info("There is no text to save here");
    return Promise.resolve(false);
  }
  return attempt(tag, `Could not save ${tab.title}`, async () => {
    await saveTab(tab);
    notify.success(`Saved ${tab.title}`);
    pageLog(tag, "saved", tab.tooltip ?? tab.title);
    return true;
  });
}

export function saveAll() {
  return attempt(tag, "Could not save every file", async () => {
    const unsaved = dirtyTabs();
    for (const tab of unsaved) await saveTab(tab);
    if (unsaved.length) notify.success(`Saved ${unsaved.length} file${unsaved.length === 1 ? "" : "s"}`);
  });
}

// The file the Run action runs: the active tab's file, saved first.
export async function fileToRun() {
  const tab = activeTab();
  if (tab?.kind !== "text" || !tab.path) throw new Failure("Open a file of the workspace to run it");
  if (tab.dirty) await saveTab(tab);
  return tab.path;
}
