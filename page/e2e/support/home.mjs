// A temporary home folder provisioned by the project's own script (folders,
// first data files, the built page in the web folder), and a fake zenity
// that answers the native pickers with whatever the test wrote into
// picker-answer.
import { execFileSync } from "node:child_process";
import { mkdtemp, mkdir, writeFile, rm, chmod } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

export const pageRoot = fileURLToPath(new URL("../../", import.meta.url));
export const repoRoot = fileURLToPath(new URL("../../../", import.meta.url));

export async function makeHome() {
  const home = await mkdtemp(join(tmpdir(), "quorvel-e2e-"));
  execFileSync("bash", [join(repoRoot, "scripts", "provision.sh")], { env: { ...process.env, HOME: home }, stdio: "ignore" });

  const bin = join(home, "bin");
  await mkdir(bin);
  await writeFile(join(bin, "zenity"), '#!/bin/sh\n[ -f "$HOME/picker-answer" ] || exit 1\ncat "$HOME/picker-answer"\n');
  await chmod(join(bin, "zenity"), 0o755);

  return {
    home,
    bin,
    path: (...parts) => join(home, ...parts),
    answerPicker: (answer) => writeFile(join(home, "picker-answer"), answer),
    remove: () => rm(home, { recursive: true, force: true }),
  };
}
