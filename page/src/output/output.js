// The output view: every Out line of the host, error lines in red. Clear,
// copy all, save all to a file (saveFile), autoscroll toggle.
import { expose } from "../core/host.js";
import { attempt } from "../core/report.js";
import { pageLog } from "../core/log.js";
import { announce } from "../core/events.js";
import { joinPath } from "../core/paths.js";
import { askText } from "../ui/dialogs.js";
import { notify } from "../ui/notify.js";
import { LineView } from "../ui/line-view.js";
import { saveFileText } from "../editor/files.js";
import { workspaceRoot } from "../workspace/tree.js";
import { isPanelVisible, onPanelShown } from "../ui/panel.js";

const tag = "output.js";
let view;

// Numbered lines of a readPort monitor carry "<n>$ " in front of the text.
const numberedLine = /^\d+\$ /;

export function clearOutput() {
  view.clear();
}

async function copyAll() {
  try {
    await navigator.clipboard.writeText(view.text());
    notify.info(`Copied ${view.lines.length} lines`);
  } catch (error) {
    notify.error(`Could not copy: ${error.message}`);
  }
}

function saveAll() {
  return attempt(tag, "Could not save the output", async () => {
    const suggestion = joinPath(workspaceRoot() ?? "~", "output.txt");
    const path = await askText("Save output", "Save all lines to the file", suggestion, { okLabel: "Save" });
    if (path === null || !path.trim()) return;
    await saveFileText(view.text(), path.trim());
    notify.success(`Saved ${view.lines.length} lines to ${path.trim()}`);
    pageLog(tag, "output saved", path.trim());
  });
}

export function initOutput() {
  view = new LineView({
    container: document.getElementById("output"),
    counter: document.getElementById("output-count"),
    autoscrollButton: document.getElementById("output-autoscroll"),
    badge: document.getElementById("output-badge"),
    isVisible: () => isPanelVisible("output"),
  });
  onPanelShown("output", () => view.seen());
  document.getElementById("output-clear").addEventListener("click", clearOutput);
  document.getElementById("output-copy").addEventListener("click", copyAll);
  document.getElementById("output-save").addEventListener("click", saveAll);
  expose("Out", (text, isError = false) => {
    view.add(text, isError === true);
    if (isError !== true && numberedLine.test(text)) announce("serial-line", text.replace(numberedLine, ""));
  });
}
