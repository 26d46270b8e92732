// A temporary home folder with the app-data layout provisioned, the page's
// built files in its web folder, and a fake zenity that answers the native
// pickers with whatever the test wrote into picker-answer.
import { mkdtemp, mkdir, writeFile, cp, rm, chmod } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

export const pageRoot = fileURLToPath(new URL("../../", import.meta.url));
export const repoRoot = fileURLToPath(new URL("../../../", import.meta.url));

const dataFile = (value) => JSON.stringify(value, null, 4);

export async function makeHome() {
  const home = await mkdtemp(join(tmpdir(), "quorvel-e2e-"));
  const app = join(home, "APPDATA_QUORVEL");
  for (const folder of ["Notes", "Dict", "data", "web/img"]) await mkdir(join(app, folder), { recursive: true });
  await writeFile(join(app, "data", "settings.json"), dataFile({ app: { log: "all" }, terminal: { Shell: "auto" } }));
  await writeFile(join(app, "data", "info.json"), dataFile({ LastWorkspace: null }));
  await writeFile(join(app, "data", "keybinds.json"), "{}");
  await writeFile(join(app, "data", "mcu.json"), dataFile({ RP2040: { upload_command: "picotool load {file} -f" } }));
  await cp(join(pageRoot, "dist"), join(app, "web"), { recursive: true });

  const bin = join(home, "bin");
  await mkdir(bin);
  await writeFile(join(bin, "zenity"), '#!/bin/sh\n[ -f "$HOME/picker-answer" ] || exit 1\ncat "$HOME/picker-answer"\n');
  await chmod(join(bin, "zenity"), 0o755);

  return {
    home,
    app,
    bin,
    path: (...parts) => join(home, ...parts),
    answerPicker: (answer) => writeFile(join(home, "picker-answer"), answer),
    remove: () => rm(home, { recursive: true, force: true }),
  };
}
