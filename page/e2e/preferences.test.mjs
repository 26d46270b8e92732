// The settings dialog and the key bindings editor, whose changes reach the
// data files and apply at once.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startSession, waitUntil, readJson, readText, typeInTerminal, terminalText } from "./support/session.mjs";

let session;
let page;
const dataFile = (name) => session.home.path("APPDATA_QUORVEL/data", name);
const logLines = async () => ((await readText(session.home.path("APPDATA_QUORVEL/notes.txt"))) ?? "").split("\n").filter((line) => line.startsWith(" $"));

before(async () => {
  session = await startSession();
  page = session.page;
});

after(() => session?.end());

test("the page writes its own events to the event log under its own tags", async () => {
  const lines = await waitUntil(async () => (await logLines()).find((line) => line.includes("$app.js $page started")), "the page's start entry");
  assert.match(lines, /^ \$\d+ \$app\.js \$page started  \$.+ \$False$/);
});

test("the settings dialog shows every setting and changes the log level", async () => {
  await page.click('[data-action="settings"]');
  const level = page.locator('select[data-setting="app/log"]');
  assert.equal(await level.inputValue(), "all");
  assert.equal(await page.locator('[data-setting="terminal/Shell"]').inputValue(), "auto");
  await level.selectOption("error");
  await page.click('.dialog .btn:has-text("Save")');
  await page.locator(".toast-text", { hasText: "Saved 1 setting" }).waitFor();
  assert.equal((await readJson(dataFile("settings.json"))).app.log, "error");

  const before = (await logLines()).length;
  await page.click('[data-action="settings"]');
  assert.equal(await page.locator('select[data-setting="app/log"]').inputValue(), "error");
  await page.click('.dialog .btn:has-text("Cancel")');
  await page.click('.activity[data-view="notes"]');
  await page.click("#new-note");
  await page.locator(".dialog input").fill("");
  await page.keyboard.press("Enter");
  await page.locator(".toast-text", { hasText: "A name is needed" }).waitFor();
  const after = await waitUntil(async () => {
    const lines = await logLines();
    return lines.length > before && lines;
  }, "the failure's entry");
  assert.deepEqual(after.slice(before).map((line) => line.replace(/^ \$\d+ /, "")), ["$notes.js $Could not create the note failed  $A name is needed $True"]);
});

test("a new terminal shell is stored and commands run in it", async () => {
  for (const shell of ["bash", "sh"]) {
    await page.click("#terminal-clear");
    await page.click('[data-action="settings"]');
    await page.locator('[data-setting="terminal/Shell"]').fill(shell);
    await page.click('.dialog .btn:has-text("Save")');
    await waitUntil(async () => (await terminalText(page)).includes("Shell started in"), "the shell to start again");
    assert.equal((await readJson(dataFile("settings.json"))).terminal.Shell, shell);
    await typeInTerminal(page, "echo shell=$0");
    await waitUntil(async () => (await terminalText(page)).includes(`shell=/bin/${shell}`), `the command to run in /bin/${shell}`);
  }
});

test("a key binding is added, used, given a new key and removed", async () => {
  await page.click('[data-action="keyBindings"]');
  await page.locator('input[aria-label="Binding name"]').fill("outputKey");
  await page.locator('.add-binding input.key-capture').press("Alt+Shift+U");
  assert.equal(await page.locator('.add-binding input.key-capture').inputValue(), "Alt+Shift+U");
  await page.locator('select[aria-label="Action"]').selectOption("showOutput");
  await page.click('.add-binding .btn:has-text("Add")');
  await page.locator('tr[data-binding="outputKey"]').waitFor();
  assert.deepEqual((await readJson(dataFile("keybinds.json"))).outputKey, { keyBind: "Alt+Shift+U", command: "showOutput" });
  await page.click('.dialog .btn:has-text("Done")');

  assert.equal(await page.locator('.panel-tab[data-panel="output"]').getAttribute("class"), "panel-tab");
  await page.keyboard.press("Alt+Shift+U");
  await waitUntil(async () => (await page.locator('.panel-tab[data-panel="output"]').getAttribute("class")).includes("active"), "the output view to show");

  await page.click('.panel-tab[data-panel="terminal"]');
  await page.click('[data-action="keyBindings"]');
  await page.locator('tr[data-binding="outputKey"] input.key-capture').press("Alt+Shift+Y");
  await page.click('tr[data-binding="outputKey"] button[title="Keep the new key"]');
  await waitUntil(async () => (await readJson(dataFile("keybinds.json"))).outputKey.keyBind === "Alt+Shift+Y", "the new key on disk");
  await page.click('.dialog .btn:has-text("Done")');
  await page.keyboard.press("Alt+Shift+Y");
  await waitUntil(async () => (await page.locator('.panel-tab[data-panel="output"]').getAttribute("class")).includes("active"), "the output view to show on the new key");

  await page.click('[data-action="keyBindings"]');
  await page.click('tr[data-binding="outputKey"] button[title="Remove outputKey"]');
  await waitUntil(async () => !("outputKey" in (await readJson(dataFile("keybinds.json")))), "the binding to leave the file");
  await page.click('.dialog .btn:has-text("Done")');
});
