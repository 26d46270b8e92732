// Calls host operations through the bridge client (/bridge.js), keeps the
// status bar's list of running calls, and turns a failed call into a
// Failure with a short readable message.
import { Failure, shortText } from "./replies.js";
import { activity } from "../ui/activity.js";

function bridge() {
  if (!window.quorvel) throw new Failure("The bridge script /bridge.js is not loaded; start the page from Quorvel");
  return window.quorvel;
}

async function invoke(op, args) {
  try {
    await bridge().ready;
    return await bridge().call(op, ...args);
  } catch (error) {
    if (error instanceof Failure) throw error;
    throw new Failure(`${op}: ${shortText(error?.message ?? error)}`);
  }
}

// A call the user waits for: it shows in the status bar while it runs.
export async function call(op, ...args) {
  const done = activity.begin(op);
  try {
    return await invoke(op, args);
  } finally {
    done();
  }
}

// A call that is expected to run for long (a serial monitor) or that the user
// does not wait for (a log entry): it does not show as running.
export function callQuietly(op, ...args) {
  return invoke(op, args);
}

export function expose(name, handler) {
  bridge().expose(name, handler);
}

export function onConnectionChange(listener) {
  if (!window.quorvel) {
    listener(false);
    return;
  }
  window.quorvel.onstatechange = listener;
}
