// Closing the application from the page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startSession } from "./support/session.mjs";

let session;

before(async () => {
  session = await startSession();
});

after(() => session?.end());

test("the power button ends the host, which has the page close its window", async () => {
  const closed = new Promise((resolve) => session.page.once("close", resolve));
  await session.page.click('[data-action="quit"]');
  assert.deepEqual(await session.host.exited, { code: 0, signal: null });
  await closed;
});
