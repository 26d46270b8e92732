// One test session: a provisioned temporary home with a small project, the
// host serving it, and the page open in headless chromium.
import { mkdir, writeFile, readFile } from "node:fs/promises";
import { dirname } from "node:path";
import { makeHome } from "./home.mjs";
import { startHost } from "./host.mjs";
import { openPage } from "./browser.mjs";

export async function startSession({ files = {} } = {}) {
  const home = await makeHome();
  for (const [name, content] of Object.entries(files)) {
    await mkdir(dirname(home.path(name)), { recursive: true });
    await writeFile(home.path(name), content);
  }
  const host = startHost(home);
  const browser = await openPage(await host.url);
  return {
    home,
    host,
    page: browser.page,
    problems: browser.problems,
    async end() {
      await browser.close();
      await host.stop();
      await home.remove();
    },
  };
}

// Polls until check() gives a truthy value, which it returns; fails with
// what was expected and the last value seen.
export async function waitUntil(check, what, { timeout = 15000 } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    last = await check();
    if (last) return last;
    if (Date.now() > deadline) throw new Error(`gave up waiting for ${what}; last seen: ${JSON.stringify(last)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export const readText = (path) => readFile(path, "utf8").catch(() => null);
export const readJson = async (path) => JSON.parse(await readFile(path, "utf8"));

export async function toastTexts(page) {
  return page.locator("#toasts .toast-text").allInnerTexts();
}

export async function terminalText(page) {
  return (await page.locator("#terminal .xterm-rows").innerText()).replace(/\u00a0/g, " ");
}

// Opens the folder through the native picker (the fake zenity answers it).
export async function openFolder(session, folder) {
  await session.home.answerPicker(session.home.path(folder));
  await session.page.click('#titlebar [data-action="openFolder"]');
  await session.page.locator("#tree .tree-root").waitFor();
}

export async function typeInTerminal(page, line) {
  await page.click("#terminal .xterm");
  await page.keyboard.type(line);
  await page.keyboard.press("Enter");
}
