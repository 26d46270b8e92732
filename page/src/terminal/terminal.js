// The terminal view: an xterm.js screen with a line editor. Each entered line
// is one run_command call in the host's terminal folder; the prompt shows
// that folder (get_cwd). Lines that begin with "sudo" take the password
// field's text.
import { Terminal } from "@xterm/xterm";
import { FitAddon } from "@xterm/addon-fit";
import { call } from "../core/host.js";
import { attempt } from "../core/report.js";
import { pageLog } from "../core/log.js";
import { listen } from "../core/events.js";
import { askText } from "../ui/dialogs.js";
import { LineEditor } from "./line-editor.js";

const tag = "terminal.js";
const colors = { prompt: "\x1b[38;5;75m", folder: "\x1b[1;38;5;114m", error: "\x1b[38;5;203m", dim: "\x1b[38;5;244m", reset: "\x1b[0m" };

const term = new Terminal({
  fontFamily: "'DejaVu Sans Mono', 'Liberation Mono', monospace",
  fontSize: 13,
  cursorBlink: true,
  scrollback: 5000,
  theme: { background: "#1b1f27", foreground: "#d7dae0", cursor: "#61afef", selectionBackground: "#3e4451" },
});
const fit = new FitAddon();
term.loadAddon(fit);

const line = new LineEditor();
let cwd = "";
let busy = false;
let workspace = null;

const passwordField = () => document.getElementById("sudo-password");

function promptText() {
  return `${colors.folder}${cwd}${colors.reset} ${colors.prompt}$${colors.reset} `;
}

function redrawLine() {
  term.write(`\r\x1b[K${promptText()}${line.text}`);
  const back = line.text.length - line.cursor;
  if (back > 0) term.write(`\x1b[${back}D`);
}

function showCwd() {
  document.getElementById("terminal-cwd").textContent = cwd;
  document.getElementById("terminal-cwd").title = cwd;
}

async function updateCwd() {
  cwd = await call("get_cwd");
  showCwd();
}

function print(text, color = "") {
  if (!text) return;
  term.write(color + text.replace(/\r?\n/g, "\r\n") + (color ? colors.reset : "") + "\r\n");
}

async function passwordFor(command) {
  if (!command.startsWith("sudo")) return "";
  const typed = passwordField().value;
  if (typed) return typed;
  return (await askText("sudo password", "Password for this command", "", { type: "password", okLabel: "Run" })) ?? "";
}

// Runs one command line as if typed at the prompt, and resolves with the
// terminal reply {ok, output}, or undefined when the call failed.
export async function runLine(command, { echo = false } = {}) {
  if (echo) term.write(`\r\x1b[K${promptText()}${command}\r\n`);
  busy = true;
  try {
    return await attempt(tag, "The command did not run", async () => {
      if (command.trim() === "clear") {
        term.clear();
        return { ok: true, output: "" };
      }
      const password = await passwordFor(command);
      pageLog(tag, "run", command);
      const reply = await call("run_command", command, password);
      if (password) passwordField().value = "";
      if (command.startsWith("cd ")) {
        if (!reply.ok) print(reply.output, colors.error);
      } else {
        print(reply.output, reply.ok ? "" : colors.error);
      }
      await updateCwd();
      return reply;
    });
  } finally {
    busy = false;
    redrawLine();
  }
}

function onData(data) {
  if (busy) return;
  switch (data) {
    case "\r": {
      term.write("\r\n");
      const command = line.take();
      if (command.trim()) runLine(command);
      else redrawLine();
      return;
    }
    case "\x7f":
    case "\b": line.backspace(); break;
    case "\x1b[3~": line.deleteForward(); break;
    case "\x1b[A": line.recall(-1); break;
    case "\x1b[B": line.recall(1); break;
    case "\x1b[C": line.move(1); break;
    case "\x1b[D": line.move(-1); break;
    case "\x1b[H": case "\x1bOH": case "\x01": line.home(); break;
    case "\x1b[F": case "\x1bOF": case "\x05": line.end(); break;
    case "\x03":
      term.write("^C\r\n");
      line.clear();
      break;
    case "\x0c": term.clear(); break;
    default: {
      const printable = data.split(/\r?\n|\r/)[0].replace(/[\x00-\x1f\x7f]/g, "");
      if (!printable || data.startsWith("\x1b")) return;
      line.insert(printable);
    }
  }
  redrawLine();
}

// Chooses the shell from the settings and moves the terminal to the folder.
export function startShell(folder) {
  return attempt(tag, "Could not start the shell", async () => {
    await call("startshell", folder);
    await updateCwd();
    term.write(`\r\x1b[K${colors.dim}Shell started in ${cwd}${colors.reset}\r\n`);
    redrawLine();
  });
}

export function focusTerminal() {
  term.focus();
}

function fitTerminal() {
  if (document.getElementById("terminal").offsetParent) fit.fit();
}

export function initTerminal() {
  const host = document.getElementById("terminal");
  term.open(host);
  term.onData(onData);
  new ResizeObserver(fitTerminal).observe(host);
  fitTerminal();
  document.getElementById("terminal-clear").addEventListener("click", () => {
    term.clear();
    redrawLine();
  });
  document.getElementById("terminal-restart").addEventListener("click", () => startShell(workspace ?? cwd));
  listen("workspace", (folder) => {
    workspace = folder;
    startShell(folder);
  });
  attempt(tag, "Could not read the terminal folder", updateCwd).then(redrawLine);
}
