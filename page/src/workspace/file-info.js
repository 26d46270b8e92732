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

const plainFile = "fas fa-file-lines plain-file";

// The icon classes to draw: the host's class, or a plain file icon when it has none.
export function iconClasses(ico) {
  return ico ? ico : plainFile;
}

// An icon class that the bundled fonts do not draw (a name the font version
// lacks) would leave an empty gap; such icons become the plain file icon.
export function replaceMissingGlyphs(container) {
  for (const iconElement of container.querySelectorAll("i[class*='devicon-']")) {
    const glyph = getComputedStyle(iconElement, "::before").content;
    if (glyph === "none" || glyph === "normal" || glyph === '""') iconElement.className = plainFile;
  }
}
