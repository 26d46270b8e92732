// Running the current file and working in the terminal view.
import { test, before, after, beforeEach } from "node:test";
import assert from "node:assert/strict";
import { writeFile, chmod } from "node:fs/promises";
import { startSession, waitUntil, terminalText, openFolder, typeInTerminal } from "./support/session.mjs";

let session;
let page;

before(async () => {
  session = await startSession({
    files: {
      "proj/greet.py": "import sys\nprint('hello from', sys.argv[0])\nprint(6 * 7)\n",
      "proj/lib/data.txt": "some data\n",
    },
  });
  page = session.page;
  await openFolder(session, "proj");
});

after(() => session?.end());

// The screen shows only its last rows: each test starts on a clear one.
beforeEach(() => page.click("#terminal-clear"));

test("Run gets the file's command line and shows the program's output in the terminal", async () => {
  await page.locator(`.tree-row[data-path="${session.home.path("proj/greet.py")}"]`).click();
  await page.click("#run-button");
  const text = await waitUntil(async () => {
    const screen = await terminalText(page);
    return screen.includes("42") && screen;
  }, "the program's output in the terminal");
  assert.match(text, /\$ python3 '?greet\.py'?\n/);
  assert.match(text, /hello from greet\.py/);
});

test("cd moves the prompt's folder, commands run there, a missing folder is reported", async () => {
  await typeInTerminal(page, "cd lib");
  await waitUntil(async () => (await page.locator("#terminal-cwd").innerText()).endsWith("/proj/lib"), "the prompt to show proj/lib");
  await typeInTerminal(page, "cat data.txt");
  await waitUntil(async () => (await terminalText(page)).includes("some data"), "the file's text");
  await typeInTerminal(page, "cd nowhere");
  await waitUntil(async () => (await terminalText(page)).includes(`No such directory: ${session.home.path("proj/lib/nowhere")}`), "the failure");
  assert.ok((await page.locator("#terminal-cwd").innerText()).endsWith("/proj/lib"));
});

test("the arrow keys bring earlier lines back", async () => {
  await typeInTerminal(page, "echo first-line");
  await waitUntil(async () => (await terminalText(page)).match(/^first-line$/m), "the first echo");
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("Enter");
  await waitUntil(async () => ((await terminalText(page)).match(/^first-line$/gm) ?? []).length === 2, "the recalled line to run again");
});

test("a failing command's output is shown, and the terminal goes on", async () => {
  await typeInTerminal(page, "ls no-such-entry");
  await waitUntil(async () => (await terminalText(page)).includes("No such file or directory"), "the error output");
  await typeInTerminal(page, "echo still-here");
  await waitUntil(async () => (await terminalText(page)).match(/^still-here$/m), "the next command's output");
});

test("a long command shows that it is running until it ends", async () => {
  await typeInTerminal(page, "sleep 2; echo slept");
  await waitUntil(async () => (await page.locator("#activity").isVisible()) && (await page.locator("#activity").innerText()).includes("run_command"), "the running indicator");
  await waitUntil(async () => (await terminalText(page)).match(/^slept$/m), "the command to end");
  await waitUntil(async () => !(await page.locator("#activity").isVisible()), "the indicator to go");
});

test("a line that begins with sudo hands the password field's text to the command", async () => {
  await writeFile(session.home.path("bin/sudo-probe"), '#!/bin/sh\nread secret\necho "probe read $secret"\n');
  await chmod(session.home.path("bin/sudo-probe"), 0o755);
  await page.locator("#sudo-password").fill("hunter2");
  await typeInTerminal(page, "sudo-probe");
  await waitUntil(async () => (await terminalText(page)).includes("probe read hunter2"), "the probe's output");
  assert.equal(await page.locator("#sudo-password").inputValue(), "");
});
