// Starts the real host with HOME in a temporary folder, no browser of its
// own (BROWSER=true) and the fake zenity first on PATH; gives the page URL
// the host prints on standard error.
import { spawn } from "node:child_process";
import { join } from "node:path";
import { repoRoot } from "./home.mjs";

const urlLine = /quorvel: page at (http:\/\/127\.0\.0\.1:\d+\/index\.html\?token=[0-9a-f]+)/;

export function startHost(home, { cwd = home.home } = {}) {
  const child = spawn(join(repoRoot, "build", "quorvel"), [], {
    cwd,
    env: { ...process.env, HOME: home.home, BROWSER: "true", PATH: `${home.bin}:${process.env.PATH}`, SHELL: "/bin/bash" },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stderr = "";
  let stdout = "";
  child.stdout.on("data", (chunk) => { stdout += chunk; });
  const exited = new Promise((resolve) => {
    child.on("exit", (code, signal) => resolve({ code, signal }));
    child.on("error", () => resolve({ code: null, signal: null }));
  });
  const url = new Promise((resolve, reject) => {
    child.on("error", (error) => reject(new Error(`the host did not start: ${error.message}`)));
    child.stderr.on("data", (chunk) => {
      stderr += chunk;
      const match = stderr.match(urlLine);
      if (match) resolve(match[1]);
    });
    exited.then(({ code, signal }) => reject(new Error(`the host ended (${code ?? signal}) before serving: ${stderr}`)));
  });
  return {
    url,
    exited,
    output: () => ({ stdout, stderr }),
    stop: () => {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
      return exited;
    },
  };
}
