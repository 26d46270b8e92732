// Note files and dictionaries: created, listed, renamed, edited whole as
// text and item by item.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { parse } from "yaml";
import { startSession, waitUntil, readText } from "./support/session.mjs";

let session;
let page;
const notePath = (name) => session.home.path("APPDATA_QUORVEL/Notes", name);
const dictPath = (name) => session.home.path("APPDATA_QUORVEL/Dict", name);

async function createFile(button, name) {
  await page.click(button);
  await page.locator(".dialog input").fill(name);
  await page.keyboard.press("Enter");
  await page.locator(".items-panel h2", { hasText: name }).waitFor();
}

async function clearAll() {
  await page.click('.items-panel .btn:has-text("Clear all")');
  await page.click(".dialog .btn.danger");
}

before(async () => {
  session = await startSession();
  page = session.page;
  await page.click('.activity[data-view="notes"]');
});

after(() => session?.end());

test("a new note holds its starter text, which the item view explains", async () => {
  await createFile("#new-note", "todo");
  assert.equal(await readText(notePath("todo")), "Write anything here then copy it to your many project (anytime, anywhere) by writing\n notes.bring('todo')");
  await page.locator("#note-list li", { hasText: "todo" }).waitFor();
  await page.locator(".items-message.error").waitFor();
  assert.match(await page.locator(".items-message.error").innerText(), /Clear all/);
});

test("notes are added, pulled and removed one by one", async () => {
  await clearAll();
  await waitUntil(async () => (await readText(notePath("todo"))) === "", "the note file to be emptied");
  for (const [name, content] of [["milk", "2 litres"], ["bread", "rye"]]) {
    await page.locator('.items-form input[aria-label="Note name"]').fill(name);
    await page.locator('.items-form textarea[aria-label="Note content"]').fill(content);
    await page.click('.items-form .btn:has-text("Add note")');
    await page.locator(".note-card", { hasText: name }).waitFor();
  }
  assert.deepEqual(await page.locator(".note-card strong").allInnerTexts(), ["milk", "bread"]);
  assert.deepEqual(parse(await readText(notePath("todo"))), [{ name: "milk", content: "2 litres" }, { name: "bread", content: "rye" }]);

  await page.locator('input[aria-label="Pull a note by name"]').fill("bread");
  await page.click('.items-form .btn:has-text("Pull")');
  await page.locator(".note-card.highlight", { hasText: "bread" }).waitFor();

  await page.click('.note-card button[title="Remove milk"]');
  await waitUntil(async () => parse(await readText(notePath("todo"))).length === 1, "milk to leave the file");
  assert.deepEqual(parse(await readText(notePath("todo"))), [{ name: "bread", content: "rye" }]);
  await waitUntil(async () => (await page.locator(".note-card strong").allInnerTexts()).join() === "bread", "the view to show bread alone");
});

test("a note is edited as text and saved whole", async () => {
  await page.click('.items-panel .btn:has-text("Edit as text")');
  await page.locator(".cm-content").click();
  await page.keyboard.press("Control+a");
  await page.keyboard.insertText("- name: plan\n  content: whole text");
  await page.keyboard.press("Control+s");
  await waitUntil(async () => (await readText(notePath("todo"))) === "- name: plan\n  content: whole text", "the note file's new text");
});

test("a note file is renamed in the notes folder", async () => {
  await page.locator("#note-list li", { hasText: "todo" }).click({ button: "right" });
  await page.click('.menu-item:has-text("Rename")');
  await page.locator(".dialog input").fill("chores");
  await page.keyboard.press("Enter");
  await page.locator("#note-list li", { hasText: "chores" }).waitFor();
  assert.equal(await readText(notePath("todo")), null);
  assert.equal(await readText(notePath("chores")), "- name: plan\n  content: whole text");
});

test("deleting a note file asks first and removes it", async () => {
  await page.locator("#note-list li", { hasText: "chores" }).click();
  await page.click('.items-panel .btn:has-text("Delete file")');
  await page.click(".dialog .btn.danger");
  await waitUntil(async () => (await readText(notePath("chores"))) === null, "the note file to go");
  await page.locator("#note-list li.empty").waitFor();
  assert.equal(await page.locator(".tab", { hasText: "chores" }).count(), 0);
});

test("dictionary words are set, shown and blanked", async () => {
  await createFile("#new-dict", "python");
  assert.match(await readText(dictPath("python")), /then you can use notes\.info\(python\) to get the dicts$/);
  await clearAll();
  await page.locator(".empty-state", { hasText: "No words yet" }).waitFor();
  for (const [word, description] of [["print()", "to output"], ["len()", "to count"]]) {
    await page.locator('input[aria-label="Word"]').fill(word);
    await page.locator('input[aria-label="Description"]').fill(description);
    await page.click('.btn:has-text("Set word")');
    await page.locator(".dict-table td.word", { hasText: word }).waitFor();
  }
  assert.deepEqual(parse(await readText(dictPath("python"))), { "print()": "to output", "len()": "to count" });

  await page.click('button[title="Blank the description of print()"]');
  await waitUntil(async () => parse(await readText(dictPath("python")))["print()"] === "", "the description to be blanked");
  assert.deepEqual(parse(await readText(dictPath("python"))), { "print()": "", "len()": "to count" });

  await page.click('button[title="Blank the description of print()"]');
  await page.locator(".toast-text", { hasText: "holds no word print() with a description" }).waitFor();
});

test("deleting a dictionary asks first and removes the file", async () => {
  await page.click('.items-panel .btn:has-text("Delete file")');
  await page.click(".dialog .btn.danger");
  await waitUntil(async () => (await readText(dictPath("python"))) === null, "the dictionary file to go");
  await page.locator("#dict-list li.empty").waitFor();
});
