// A pretend board on a pseudo-terminal: python3 opens a pty, prints the
// device path of its far end and writes one line of numbers there every
// tenth of a second, until the test ends it or its line budget runs out.
import { spawn } from "node:child_process";

const script = `
import os, pty, sys, time, tty
master, slave = pty.openpty()
tty.setraw(slave)
print(os.ttyname(slave), flush=True)
for n in range(3000):
    os.write(master, ("temp %d.5 hum %d\\n" % (20 + n % 5, 40 + n % 3)).encode())
    time.sleep(0.1)
`;

export async function startFakeBoard() {
  const child = spawn("python3", ["-c", script], { stdio: ["ignore", "pipe", "inherit"] });
  const device = await new Promise((resolve, reject) => {
    let text = "";
    child.stdout.on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(text.trim());
    });
    child.on("exit", (code) => reject(new Error(`the fake board ended (${code})`)));
  });
  return { device, stop: () => child.kill() };
}
