// The page's own entries in the event log, each under the tag of the part of
// the page that writes it. A log failure is shown once but never logged, so
// that a broken log cannot feed itself.
import { callQuietly } from "./host.js";
import { notify } from "../ui/notify.js";

export function pageLog(tag, info, other = "", err = false) {
  return callQuietly("log", tag, info, other, err).catch((error) => notify.error(`Could not write the event log: ${error.message}`));
}
