// The page's pure rules: numbers in serial lines, key combinations, the
// terminal's line editing and history, and failure replies.
import { test } from "node:test";
import assert from "node:assert/strict";
import { numbersIn } from "../src/serial/numbers.js";
import { comboOf, normalizeCombo } from "../src/keys/combo.js";
import { LineEditor } from "../src/terminal/line-editor.js";
import { checked, shortText } from "../src/core/replies.js";

test("numbers in a serial line, in order", () => {
  const cases = [
    ["temp 21.5 hum 40", [21.5, 40]],
    ["x=-3,y=+4.25", [-3, 4.25]],
    ["1e3 .5 7.", [1000, 0.5, 7]],
    ["no numbers here", []],
    ["a-b 5-6", [5, -6]],
  ];
  for (const [line, numbers] of cases) assert.deepEqual(numbersIn(line), numbers, line);
});

test("key presses become combinations, and stored ones are written the same way", () => {
  const press = (key, code, modifiers = {}) => comboOf({ key, code, ctrlKey: false, altKey: false, shiftKey: false, metaKey: false, ...modifiers });
  assert.equal(press("s", "KeyS", { ctrlKey: true }), "Ctrl+S");
  assert.equal(press("!", "Digit1", { shiftKey: true, altKey: true }), "Alt+Shift+1");
  assert.equal(press("F5", "F5"), "F5");
  assert.equal(press("`", "Backquote", { ctrlKey: true }), "Ctrl+`");
  assert.equal(press("Shift", "ShiftLeft", { shiftKey: true }), null);
  for (const [stored, written] of [["ctrl+s", "Ctrl+S"], ["Shift+Alt+u", "Alt+Shift+U"], ["control + f5", "Ctrl+F5"], ["", ""]]) {
    assert.equal(normalizeCombo(stored), written, stored);
  }
});

test("the line editor edits at its cursor and walks its history", () => {
  const line = new LineEditor();
  line.insert("ech");
  line.insert("o hi");
  line.home();
  line.deleteForward();
  line.insert("E");
  assert.equal(line.text, "Echo hi");
  assert.equal(line.take(), "Echo hi");
  line.insert("ls");
  line.take();
  line.insert("draft");
  assert.ok(line.recall(-1));
  assert.equal(line.text, "ls");
  assert.ok(line.recall(-1));
  assert.equal(line.text, "Echo hi");
  assert.equal(line.recall(-1), false);
  line.recall(1);
  line.recall(1);
  assert.equal(line.text, "draft");
  line.clear();
  line.take();
  assert.equal(line.history.length, 2, "blank lines stay out of the history");
});

test("failure replies of every family become readable failures", () => {
  const cases = [
    [{ success: false, message: "[Errno 2] No such file" }, "[Errno 2] No such file"],
    [{ success: false, error: "No file name provided" }, "No file name provided"],
    [{ success: false, w: "cannot write" }, "cannot write"],
    [{ success: 3, e: "bad YAML" }, "bad YAML"],
    [{ success: 2 }, "The file does not exist"],
    [{ success: 4 }, "There is no such entry"],
  ];
  for (const [reply, text] of cases) assert.throws(() => checked(reply), { message: text }, JSON.stringify(reply));
  assert.throws(() => checked({ success: 2 }, { 2: "not a folder" }), { message: "not a folder" });
  for (const reply of [{ success: true }, { success: 1, a: "", b: null }, null, "text", { ok: false, output: "x" }]) {
    assert.equal(checked(reply), reply);
  }
  assert.equal(shortText("first line\nsecond"), "first line");
  assert.equal(shortText("x".repeat(300)).length, 238);
});
