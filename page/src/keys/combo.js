// Key combinations written as "Ctrl+Shift+K": modifiers in a fixed order,
// then the key (letters and digits by their key cap, whatever the layout
// gives with Shift).
const modifierOrder = ["Ctrl", "Alt", "Shift", "Meta"];
const modifierKeys = new Set(["Control", "Alt", "Shift", "Meta", "AltGraph", "CapsLock"]);

function keyName(event) {
  if (event.code?.startsWith("Key")) return event.code.slice(3);
  if (event.code?.startsWith("Digit")) return event.code.slice(5);
  if (event.key === " ") return "Space";
  return event.key.length === 1 ? event.key.toUpperCase() : event.key;
}

// The combination a key press makes, or null for a lone modifier.
export function comboOf(event) {
  if (modifierKeys.has(event.key)) return null;
  const parts = [];
  if (event.ctrlKey) parts.push("Ctrl");
  if (event.altKey) parts.push("Alt");
  if (event.shiftKey) parts.push("Shift");
  if (event.metaKey) parts.push("Meta");
  parts.push(keyName(event));
  return parts.join("+");
}

// Writes a stored combination the way comboOf does ("ctrl+s" -> "Ctrl+S").
export function normalizeCombo(text) {
  const parts = String(text).split("+").map((part) => part.trim()).filter(Boolean);
  if (!parts.length) return "";
  const modifiers = new Set();
  let key = "";
  for (const part of parts) {
    const modifier = modifierOrder.find((name) => name.toLowerCase() === part.toLowerCase() || (name === "Ctrl" && part.toLowerCase() === "control"));
    if (modifier) modifiers.add(modifier);
    else key = part.length === 1 ? part.toUpperCase() : part[0].toUpperCase() + part.slice(1);
  }
  return [...modifierOrder.filter((name) => modifiers.has(name)), key].join("+");
}
