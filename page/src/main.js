// The page's start: lays out the views, names the actions that buttons and
// key bindings run, connects to the host and brings the last workspace back.
import "@xterm/xterm/css/xterm.css";
import "devicon/devicon.min.css";
import "@fortawesome/fontawesome-free/css/all.min.css";
import "./styles/base.css";
import "./styles/layout.css";
import "./styles/views.css";
import "./styles/dialogs.css";

import { defineAction, wireActionButtons } from "./core/actions.js";
import { onConnectionChange } from "./core/host.js";
import { pageLog } from "./core/log.js";
import { initLayout, showPanel, showView, togglePanel, toggleSidebar } from "./ui/panel.js";
import { activeTab, closeTab, cycleTabs, onTabsChange } from "./editor/editor.js";
import { openFromAnywhere, saveActive, saveAll, fileToRun } from "./editor/files.js";
import { chooseWorkspace, collapseTree, newFile, newFolder, refreshTree, restoreLastWorkspace } from "./workspace/tree.js";
import { focusTerminal, initTerminal, runLine } from "./terminal/terminal.js";
import { clearOutput, initOutput } from "./output/output.js";
import { initDevices, refreshPorts, testStream } from "./serial/devices.js";
import { initNotes, refreshNotes } from "./notes/notes.js";
import { openSettings } from "./settings/settings.js";
import { initBindings, keyFor, loadBindings, onBindingsChange } from "./keys/bindings.js";
import { openKeyBindings } from "./keys/editor.js";
import { showPicture } from "./app/picture.js";
import { initClosing, quit } from "./app/closing.js";
import { attempt } from "./core/report.js";
import { call } from "./core/host.js";
import { baseName, parentOf } from "./core/paths.js";
import { el } from "./ui/dom.js";

// Runs the active file: the terminal moves to the file's folder, GetCmdForFile
// gives the command line for the file's name, and the terminal runs it.
function runActiveFile() {
  return attempt("app.js", "Could not run the file", async () => {
    const path = await fileToRun();
    showPanel("terminal");
    const command = await call("GetCmdForFile", baseName(path));
    if (typeof command !== "string") return;
    const moved = await runLine(`cd ${parentOf(path)}`, { echo: true });
    if (!moved?.ok) return;
    pageLog("app.js", "run", path);
    await runLine(command, { echo: true });
  });
}

function defineActions() {
  defineAction("save", "Save", saveActive);
  defineAction("saveAll", "Save all", saveAll);
  defineAction("run", "Run current file", runActiveFile);
  defineAction("openFolder", "Open folder", chooseWorkspace);
  defineAction("openFile", "Open file", openFromAnywhere);
  defineAction("newFile", "New file", newFile);
  defineAction("newFolder", "New folder", newFolder);
  defineAction("refreshTree", "Refresh explorer", refreshTree);
  defineAction("collapseTree", "Collapse explorer", collapseTree);
  defineAction("closeTab", "Close tab", () => closeTab(activeTab()));
  defineAction("nextTab", "Next tab", () => cycleTabs(1));
  defineAction("previousTab", "Previous tab", () => cycleTabs(-1));
  defineAction("togglePanel", "Show or hide the panel", togglePanel);
  defineAction("toggleSidebar", "Show or hide the sidebar", toggleSidebar);
  defineAction("focusTerminal", "Go to the terminal", () => { showPanel("terminal"); focusTerminal(); });
  defineAction("showOutput", "Show output", () => showPanel("output"));
  defineAction("clearOutput", "Clear output", clearOutput);
  defineAction("showExplorer", "Show explorer", () => showView("explorer"));
  defineAction("showNotes", "Show notes", () => showView("notes"));
  defineAction("showDevices", "Show serial devices", () => showView("devices"));
  defineAction("refreshPorts", "Refresh serial ports", refreshPorts);
  defineAction("testStream", "Run the test stream", testStream);
  defineAction("settings", "Settings", openSettings);
  defineAction("keyBindings", "Key bindings", openKeyBindings);
  defineAction("showPicture", "Show a picture", showPicture);
  defineAction("quit", "Close Quorvel", quit);
}

function renderWelcomeKeys() {
  const shown = [["openFolder", "Open folder"], ["openFile", "Open file"], ["save", "Save"], ["run", "Run current file"], ["focusTerminal", "Terminal"]];
  document.getElementById("welcome-keys").replaceChildren(...shown
    .map(([action, label]) => [label, keyFor(action)])
    .filter(([, combo]) => combo)
    .map(([label, combo]) => el("li", {}, el("span", {}, label), el("kbd", {}, combo))));
}

function renderRunButton() {
  const tab = activeTab();
  document.getElementById("run-button").disabled = !(tab?.kind === "text" && tab.path);
}

function showConnection(connected) {
  const item = document.getElementById("connection");
  item.classList.toggle("online", connected);
  item.querySelector("span").textContent = connected ? "connected" : "disconnected";
}

function start() {
  initLayout();
  defineActions();
  wireActionButtons();
  initBindings();
  initOutput();
  initTerminal();
  initDevices();
  initNotes();
  const closing = initClosing();
  onTabsChange(renderRunButton);
  onBindingsChange(renderWelcomeKeys);
  renderRunButton();
  onConnectionChange((connected) => {
    showConnection(connected);
    closing.connectionChanged(connected);
  });
  document.querySelector('.activity[data-view="devices"]').addEventListener("click", refreshPorts, { once: true });
  window.quorvel?.ready.then(() => showConnection(true));

  pageLog("app.js", "page started", navigator.userAgent);
  loadBindings();
  restoreLastWorkspace();
  refreshNotes();
}

start();
