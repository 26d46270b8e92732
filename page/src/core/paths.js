// Paths as the host gives them: a Windows host uses backslashes, every other
// one slashes. The separator is read off the path itself.

function separatorOf(path) {
  return path.includes("\\") && !path.includes("/") ? "\\" : "/";
}

export function joinPath(folder, name) {
  const separator = separatorOf(folder);
  return folder.endsWith(separator) ? folder + name : folder + separator + name;
}

export function baseName(path) {
  const separator = separatorOf(path);
  const trimmed = path.length > 1 && path.endsWith(separator) ? path.slice(0, -1) : path;
  return trimmed.slice(trimmed.lastIndexOf(separator) + 1);
}

export function parentOf(path) {
  const separator = separatorOf(path);
  const index = path.lastIndexOf(separator);
  if (index < 0) return "";
  return index === 0 ? separator : path.slice(0, index);
}

// True when path is folder itself or lies inside it.
export function isWithin(path, folder) {
  return path === folder || path.startsWith(folder.endsWith(separatorOf(folder)) ? folder : folder + separatorOf(folder));
}
