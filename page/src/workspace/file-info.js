// Language id and icon class of a file, from fileInfo. Both depend only on
// the extension of the base name, so one answer serves every file that has
// the same extension.
import { call } from "../core/host.js";
import { baseName } from "../core/paths.js";

const byExtension = new Map();

function extensionOf(name) {
  const base = baseName(name);
  const dot = base.lastIndexOf(".");
  return dot < 0 ? "" : base.slice(dot + 1).toLowerCase();
}

export function fileInfo(path) {
  const extension = extensionOf(path);
  if (!byExtension.has(extension)) {
    const answer = call("fileInfo", baseName(path)).then((reply) => ({ lang: reply.lang, ico: reply.ico }));
    answer.catch(() => byExtension.delete(extension));
    byExtension.set(extension, answer);
  }
  return byExtension.get(extension);
}

// The icon classes to draw: the host's class, or a plain file icon when it has none.
export function iconClasses(ico) {
  return ico ? ico : "fas fa-file-lines plain-file";
}
