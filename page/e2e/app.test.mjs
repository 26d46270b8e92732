// Showing a picture, and closing the application from the page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { writeFile, readdir } from "node:fs/promises";
import { startSession, waitUntil } from "./support/session.mjs";

// A 2 x 2 PNG, red and blue.
const png = Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP4z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==", "base64");

let session;

before(async () => {
  session = await startSession();
});

after(() => session?.end());

test("a picked picture is copied into the page's folder and shown", async () => {
  const { page, home } = session;
  await writeFile(home.path("my photo.png"), png);
  await home.answerPicker(home.path("my photo.png"));
  await page.click('[data-action="showPicture"]');
  const image = page.locator(".picture-dialog img.picture");
  await image.waitFor();
  await waitUntil(() => image.evaluate((element) => element.complete && element.naturalWidth === 2), "the picture to load");
  assert.deepEqual(await readdir(home.path("APPDATA_QUORVEL/web/img")), ["my photo.png"]);
  await page.keyboard.press("Escape");

  await home.answerPicker("");
  await page.click('[data-action="showPicture"]');
  await page.locator(".toast-text", { hasText: "No picture was chosen" }).waitFor();
});

test("the power button ends the host, which has the page close its window", async () => {
  const closed = new Promise((resolve) => session.page.once("close", resolve));
  await session.page.click('[data-action="quit"]');
  assert.deepEqual(await session.host.exited, { code: 0, signal: null });
  await closed;
});
