// The note and dictionary commands of idecmds, with their status codes read
// into results or readable failures.
import { call } from "../core/host.js";
import { checked } from "../core/replies.js";

export async function command(kind, method, file, ...args) {
  const reply = await call("idecmds", kind, method, file, ...args);
  return checked(reply, {
    2: `The ${kind === "note" ? "note" : "dictionary"} file ${file} does not exist`,
    4: kind === "note" ? `There is no note named ${args[0] ?? ""} in ${file}` : `${file} holds no word ${args[0] ?? ""} with a description`,
  });
}
