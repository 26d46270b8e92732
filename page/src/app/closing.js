// Closing the application from the page: the host ends itself (idecmds
// "sys" "clossApp") and first asks the page to close its window (closewindow).
import { callQuietly, expose } from "../core/host.js";
import { confirmStep } from "../ui/dialogs.js";
import { dirtyTabs } from "../editor/editor.js";

let closing = false;

function showClosed() {
  document.getElementById("closed-overlay").hidden = false;
}

export async function quit() {
  const unsaved = dirtyTabs();
  if (unsaved.length) {
    const names = unsaved.map((tab) => tab.title).join(", ");
    if (!(await confirmStep("Close Quorvel", `Unsaved changes in ${names} will be lost. Close anyway?`, "Close", true))) return;
  }
  closing = true;
  // Written before the host ends; a log that fails must not keep the app open.
  await callQuietly("log", "app.js", "closing", "", false).catch(() => {});
  // The host ends instead of replying; the call is never answered.
  callQuietly("idecmds", "sys", "clossApp").catch(() => {});
}

export function initClosing() {
  expose("closewindow", () => {
    showClosed();
    window.close();
  });
  return {
    connectionChanged(connected) {
      if (closing && !connected) showClosed();
    },
  };
}
