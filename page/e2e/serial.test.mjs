// The serial panel against a pretend board on a pseudo-terminal: the
// monitor, the plotter, the numbered monitor and the test stream.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { writeFile } from "node:fs/promises";
import { startSession, waitUntil, readText } from "./support/session.mjs";
import { startFakeBoard } from "./support/fake-board.mjs";

let session;
let page;
let board;

before(async () => {
  board = await startFakeBoard();
  session = await startSession();
  page = session.page;
  await page.click('.activity[data-view="devices"]');
  await page.locator("#port-hint").filter({ hasText: /\S/ }).waitFor();
  await page.locator("#port-input").fill(board.device);
  await page.locator("#baud-select").selectOption("9600");
});

after(async () => {
  board?.stop();
  await session?.end();
});

test("the monitor shows the board's lines and the plotter draws one series per number", async () => {
  await page.click("#monitor-toggle");
  await waitUntil(async () => (await page.locator("#monitor-state").innerText()).includes(board.device), "the monitor to run");
  const line = await waitUntil(async () => (await page.locator("#monitor .line").allInnerTexts()).find((text) => /temp \d+\.5 hum \d+$/.test(text)), "a board line");
  assert.ok(line.startsWith(`${board.device}: temp `), line);

  await page.click('.panel-tab[data-panel="plotter"]');
  const legend = await waitUntil(async () => {
    const items = await page.locator("#plot-legend .legend-item").allInnerTexts();
    return items.length === 2 && items;
  }, "two series in the legend");
  assert.match(legend[0], /^#1 2\d\.5$/);
  assert.match(legend[1], /^#2 4[0-2]$/);
  await page.locator("#plot-window").fill("50");
  await page.locator("#plot-window").press("Enter");
  await page.screenshot({ path: new URL("../test-artifacts/plotter.png", import.meta.url).pathname });

  await page.click("#monitor-toggle");
  await waitUntil(async () => (await page.locator("#monitor-state").innerText()) === "stopped", "the monitor to stop");
});

test("the test stream fills the output view, its error lines in red", async () => {
  await page.click('.panel-tab[data-panel="output"]');
  await page.click("#output-clear");
  await page.click("#test-stream");
  await waitUntil(async () => (await page.locator("#output .line.error").count()) === 299, "299 error lines");
  const failing = await page.locator("#output .line.error").first().innerText();
  assert.match(failing, /^\d+\$ Test fail$/);
  assert.equal(await page.locator("#output .line", { hasText: "Test output" }).count(), 299);
  assert.equal(await page.locator("#output .line.error", { hasText: "Test output" }).count(), 0);
});

test("the output view copies and saves all its lines, and autoscroll can be turned off", async () => {
  const lines = await page.locator("#output .line").allInnerTexts();
  await page.click("#output-copy");
  await waitUntil(async () => (await page.evaluate(() => navigator.clipboard.readText())) === lines.join("\n"), "the lines on the clipboard");

  await page.click("#output-save");
  await page.locator(".dialog input").fill(session.home.path("output.txt"));
  await page.keyboard.press("Enter");
  await page.locator(".toast-text", { hasText: "Saved" }).waitFor();
  assert.equal(await readText(session.home.path("output.txt")), lines.join("\n"));

  await page.click("#output-autoscroll");
  assert.equal(await page.locator("#output-autoscroll").getAttribute("aria-pressed"), "false");
  await page.locator("#output").evaluate((element) => { element.scrollTop = 0; });
  await page.click("#test-stream");
  await waitUntil(async () => (await page.locator("#output .line").count()) >= lines.length + 598, "the second test stream");
  assert.equal(await page.locator("#output").evaluate((element) => element.scrollTop), 0);

  await page.click("#output-clear");
  assert.equal(await page.locator("#output .line").count(), 0);
  assert.equal(await page.locator("#output-count").innerText(), "0 lines");
});

test("a port that cannot be opened is reported", async () => {
  await page.locator("#port-input").fill("/dev/no-such-port");
  await page.click("#monitor-toggle");
  await page.locator(".toast-text", { hasText: "The monitor on /dev/no-such-port stopped" }).waitFor();
  await waitUntil(async () => (await page.locator("#monitor-state").innerText()) === "stopped", "the monitor to show stopped");
});

test("a firmware file is streamed to the port, and the chip's upload command goes to the event log", async () => {
  await writeFile(session.home.path("blink.bin"), Buffer.alloc(3000, 7));
  await page.locator("#port-input").fill(board.device);
  await page.locator("#firmware-input").fill(session.home.path("blink.bin"));
  await page.click("#stream-firmware");
  await page.locator("#output .line:not(.error)", { hasText: "Upload complete." }).waitFor();

  await page.locator("#chip-input").fill("ESP32");
  await page.click("#tool-upload");
  await page.locator(".toast-text", { hasText: "The upload command for ESP32 was written to the event log" }).waitFor();
  const log = await readText(session.home.path("APPDATA_QUORVEL/notes.txt"));
  const command = log.split("\n").find((line) => line.includes("$COMMAND:"));
  assert.ok(command.startsWith(" $") && command.endsWith(" $False"), command);
  assert.ok(command.includes(`--port '${board.device}'`) && command.includes(`write_flash -z 0x1000 '${session.home.path("blink.bin")}'`), command);
});

// Last: a numbered monitor runs until its port fails, so its lines would mix with the others.
test("the numbered monitor sends numbered lines to the output view", async () => {
  await page.locator("#port-input").fill(board.device);
  await page.click('.panel-tab[data-panel="terminal"]');
  await page.click("#numbered-monitor");
  const line = await waitUntil(async () => (await page.locator("#output .line").allInnerTexts()).find((text) => /^\d+\$ temp \d+\.5 hum \d+$/.test(text)), "a numbered line");
  assert.match(line, /^\d+\$ /);
  assert.equal(await page.locator('.panel-tab[data-panel="output"]').getAttribute("class"), "panel-tab active");
});
