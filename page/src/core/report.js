// Runs a user action and shows what went wrong as a short message: a failed
// call, a failure reply or a page error. Failures also go to the event log.
import { notify } from "../ui/notify.js";
import { pageLog } from "./log.js";
import { shortText } from "./replies.js";

export async function attempt(tag, what, action) {
  try {
    return await action();
  } catch (error) {
    const text = shortText(error?.message ?? error);
    notify.error(`${what}: ${text}`);
    pageLog(tag, `${what} failed`, text, true);
    return undefined;
  }
}
