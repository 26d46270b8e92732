// The host's replies report failure in several shapes, one per family of
// operations: {"success": false, "message" | "error" | "w": text}, the status
// codes 2, 3 and 4 of the note and dictionary commands and of moveFile.
// This turns a reply into the readable text of its failure, or null when it
// reports none.

const defaultCodeTexts = {
  2: "The file does not exist",
  4: "There is no such entry",
};

function failureOf(reply, codeTexts = {}) {
  if (reply === null || typeof reply !== "object" || Array.isArray(reply) || !("success" in reply)) return null;
  const status = reply.success;
  if (status === true || status === 1) return null;
  if (status === false) return reply.message ?? reply.error ?? reply.w ?? reply.e ?? "The operation failed";
  if (status === 3) return reply.e ?? reply.message ?? "The operation failed";
  return codeTexts[status] ?? defaultCodeTexts[status] ?? `The operation answered status ${JSON.stringify(status)}`;
}

export class Failure extends Error {}

// Throws a Failure for a reply that reports one; gives the reply back otherwise.
export function checked(reply, codeTexts) {
  const text = failureOf(reply, codeTexts);
  if (text !== null) throw new Failure(text);
  return reply;
}

// Failure texts can be long (a path, a trace); a message shows the first line.
export function shortText(text) {
  const firstLine = String(text ?? "").trim().split("\n")[0];
  return firstLine.length > 240 ? `${firstLine.slice(0, 237)}…` : firstLine;
}
