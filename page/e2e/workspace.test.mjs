// Opening a workspace, the tree with its icons, editing and saving files,
// and creating, renaming, moving and deleting entries.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdir, writeFile, rm, stat } from "node:fs/promises";
import { startSession, waitUntil, readText, readJson, toastTexts, openFolder } from "./support/session.mjs";
import { pageRoot } from "./support/home.mjs";

let session;
let page;
const row = (path) => page.locator(`.tree-row[data-path="${session.home.path(path)}"]`);
const exists = (path) => stat(session.home.path(path)).then(() => true, () => false);

before(async () => {
  session = await startSession({
    files: {
      "proj/hello.py": "print('hello')\n",
      "proj/src/main.c": "int main(void) { return 0; }\n",
      "proj/README.md": "# Project\n",
      "elsewhere/loose.json": '{"loose": true}\n',
    },
  });
  page = session.page;
});

after(() => session?.end());

test("opening a folder lists it as a tree with the file-type icons and remembers it", async () => {
  await openFolder(session, "proj");
  await row("proj/hello.py").waitFor();
  assert.equal(await row("proj/src").getAttribute("data-folder"), "true");
  assert.deepEqual(await page.locator("#tree > .tree-list > li > .tree-row .tree-name").allInnerTexts(), ["src", "hello.py", "README.md"]);
  assert.equal(await row("proj/README.md").locator("i").getAttribute("class"), "devicon-markdown-original colored");
  assert.equal(await row("proj/hello.py").locator("i").getAttribute("class"), "devicon-python-plain colored");
  const info = await readJson(session.home.path("APPDATA_QUORVEL/data/info.json"));
  assert.equal(info.LastWorkspace, session.home.path("proj"));
  assert.match(await page.locator("#terminal-cwd").innerText(), /proj$/);
});

test("a file opens in a tab with its language, shows unsaved changes and saves to disk", async () => {
  await row("proj/hello.py").click();
  const tab = page.locator(".tab.active");
  await waitUntil(async () => (await tab.innerText()).includes("hello.py"), "the hello.py tab");
  assert.equal(await page.locator("#language-status").innerText(), "python");
  await page.locator(".cm-content").click();
  await page.keyboard.press("Control+End");
  await page.keyboard.type("print('saved from the page')");
  assert.match(await tab.getAttribute("class"), /dirty/);
  await page.keyboard.press("Control+s");
  await waitUntil(async () => !(await tab.getAttribute("class")).includes("dirty"), "the unsaved marker to go");
  assert.equal(await readText(session.home.path("proj/hello.py")), "print('hello')\nprint('saved from the page')");
});

test("the main window looks right", async () => {
  await row("proj/src").click();
  await row("proj/src/main.c").waitFor();
  await row("proj/hello.py").click();
  await mkdir(new URL("test-artifacts/", `file://${pageRoot}`), { recursive: true });
  await page.screenshot({ path: `${pageRoot}test-artifacts/main-window.png` });
  assert.deepEqual(session.problems, []);
});

test("new files and folders, rename, move by drag and drop and delete change the disk", async () => {
  await row("proj/src").click();  // folds src again and selects it
  await page.click('[data-action="newFile"]');
  await page.locator(".dialog input").fill("util.py");
  await page.keyboard.press("Enter");
  await row("proj/src/util.py").waitFor();
  assert.equal(await readText(session.home.path("proj/src/util.py")), "Lets get to coding!");

  await row("proj/README.md").click();
  await page.click('[data-action="newFolder"]');
  await page.locator(".dialog input").fill("docs");
  await page.keyboard.press("Enter");
  await row("proj/docs").waitFor();
  assert.ok(await exists("proj/docs"));

  await row("proj/README.md").click({ button: "right" });
  await page.click('.menu-item:has-text("Rename")');
  await page.locator(".dialog input").fill("GUIDE.md");
  await page.keyboard.press("Enter");
  await row("proj/GUIDE.md").waitFor();
  assert.ok(!(await exists("proj/README.md")));

  await row("proj/GUIDE.md").dragTo(row("proj/docs"));
  await row("proj/docs/GUIDE.md").waitFor();
  assert.equal(await readText(session.home.path("proj/docs/GUIDE.md")), "# Project\n");

  await row("proj/docs").click({ button: "right" });
  await page.click('.menu-item:has-text("Delete")');
  assert.match(await page.locator(".dialog .confirm-text").innerText(), /docs and everything in it/);
  await page.click('.dialog .btn.danger');
  await waitUntil(async () => !(await exists("proj/docs")), "docs to be deleted");
  await waitUntil(async () => (await row("proj/docs").count()) === 0, "docs to leave the tree");
});

test("a file from anywhere opens through the file picker", async () => {
  await session.home.answerPicker(session.home.path("elsewhere/loose.json"));
  await page.click('#titlebar [data-action="openFile"]');
  await waitUntil(async () => (await page.locator(".tab.active").innerText()).includes("loose.json"), "the loose.json tab");
  assert.equal(await page.locator("#language-status").innerText(), "json");
});

test("a failure reply is shown as a short message", async () => {
  await rm(session.home.path("proj/src/main.c"));
  await row("proj/src/main.c").click();
  const texts = await waitUntil(async () => (await toastTexts(page)).find((text) => text.includes("main.c")), "a message about main.c");
  assert.match(texts, /Could not open main\.c: .*No such file or directory/);
});

test("the last workspace comes back when the page starts again", async () => {
  await page.reload();
  await page.locator("#connection.online").waitFor();
  await row("proj/hello.py").waitFor();
  assert.equal(await page.locator("#workspace-name").innerText(), "proj");
});
