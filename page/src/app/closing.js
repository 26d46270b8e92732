// Closing the application from the page: the host ends itself (idecmds
// "sys" "clossApp") and first asks the page to close its window (closewindow).
import { callQuietly, expose } from "../core/host.js";
import { pageLog } from "../core/log.js";
import { notify } from "../ui/notify.js";
import { confirmStep } from "../ui/dialogs.js";
import { dirtyTabs } from "../editor/editor.js";

let closing = false;
let ended = false;

function showClosed() {
  ended = true;
  document.getElementById("closed-overlay").hidden = false;
}

export async function quit() {
  const unsaved = dirtyTabs();
  if (unsaved.length) {
    const names = unsaved.map((tab) => tab.title).join(", ");
    if (!(await confirmStep("Close Quorvel", `Unsaved changes in ${names} will be lost. Close anyway?`, "Close", true))) return;
  }
  closing = true;
  await pageLog("app.js", "closing");
  // The host ends instead of replying, so the call fails with the lost
  // connection once closewindow came or the host is gone (the bridge reports
  // the lost connection before it fails the calls). Any other failure is shown.
  callQuietly("idecmds", "sys", "clossApp").catch((error) => {
    if (ended) return;
    closing = false;
    notify.error(`Could not close Quorvel: ${error.message}`);
  });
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
