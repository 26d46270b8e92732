// The serial devices view: the port list (getPorts), the line speed, the
// monitor (readDevice/stopread) whose portData lines fill the serial monitor
// and the plotter, the numbered monitor (readPort), firmware streaming
// (upload), the chip's upload command (UploadToDevice) and the test stream.
import { call, callQuietly, expose } from "../core/host.js";
import { checked, Failure, shortText } from "../core/replies.js";
import { attempt } from "../core/report.js";
import { pageLog } from "../core/log.js";
import { announce, listen } from "../core/events.js";
import { el, $ } from "../ui/dom.js";
import { notify } from "../ui/notify.js";
import { LineView } from "../ui/line-view.js";
import { isPanelVisible, onPanelShown, showPanel } from "../ui/panel.js";
import { Plotter } from "./plotter.js";

const tag = "serial.js";
const speeds = [300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600];
const monitor = { port: null, running: false };
let monitorView;
let plotter;

function port() {
  const value = $("#port-input").value.trim();
  if (!value) throw new Failure("Choose or type a port first");
  return value;
}

function baud() {
  const choice = $("#baud-select").value;
  const value = Number(choice === "custom" ? $("#baud-custom").value : choice);
  if (!Number.isInteger(value) || value <= 0) throw new Failure("The speed must be a whole number above 0");
  return value;
}

function firmware() {
  const value = $("#firmware-input").value.trim();
  if (!value) throw new Failure("Choose a firmware file first");
  return value;
}

export function refreshPorts() {
  return attempt(tag, "Could not list the serial ports", async () => {
    const reply = checked(await call("getPorts"));
    $("#port-options").replaceChildren(...reply.ports.map((name) => el("option", { value: name })));
    $("#port-hint").textContent = reply.ports.length
      ? `${reply.ports.length} port${reply.ports.length === 1 ? "" : "s"} found`
      : "No port can be opened now; you can type a device path";
    if (!$("#port-input").value && reply.ports.length) $("#port-input").value = reply.ports[0];
  });
}

function renderMonitorState() {
  const button = $("#monitor-toggle");
  button.classList.toggle("primary", !monitor.running);
  button.classList.toggle("danger", monitor.running);
  button.querySelector("i").className = monitor.running ? "fas fa-stop" : "fas fa-play";
  button.querySelector("span").textContent = monitor.running ? "Stop monitor" : "Start monitor";
  const state = $("#monitor-state");
  state.textContent = monitor.running ? `reading ${monitor.port}` : "stopped";
  state.classList.toggle("live", monitor.running);
}

// readDevice replies only when its monitor ends, so the call runs in the
// background; a monitor that failed keeps its claim on the port name in the
// host until stopread, which is sent so that the next start can work.
async function startMonitor() {
  const name = port();
  const speed = baud();
  monitor.port = name;
  monitor.running = true;
  renderMonitorState();
  showPanel("monitor");
  pageLog(tag, "monitor started", `${name} ${speed}`);
  try {
    await callQuietly("readDevice", name, speed);
    pageLog(tag, "monitor stopped", name);
  } catch (error) {
    const text = shortText(error.message);
    notify.error(`The monitor on ${name} stopped: ${text}`);
    pageLog(tag, "monitor failed", text, true);
    await callQuietly("stopread", name).catch((stopError) => notify.error(`Could not release ${name}: ${stopError.message}`));
  } finally {
    if (monitor.port === name) {
      monitor.running = false;
      renderMonitorState();
    }
  }
}

function toggleMonitor() {
  return attempt(tag, "Monitor", async () => {
    if (!monitor.running) return startMonitor();
    await call("stopread", monitor.port);
  });
}

function startNumberedMonitor() {
  return attempt(tag, "Could not start the numbered monitor", async () => {
    const name = port();
    await call("readPort", name, baud());
    pageLog(tag, "numbered monitor started", name);
    notify.info(`Numbered monitor on ${name}: its lines appear in Output`);
    showPanel("output");
  });
}

export function testStream() {
  return attempt(tag, "The test stream failed", async () => {
    showPanel("output");
    await call("test");
  });
}

function browseFirmware() {
  return attempt(tag, "Could not choose a file", async () => {
    const reply = checked(await call("openFile"));
    if (reply.path) $("#firmware-input").value = reply.path;
  });
}

function streamFirmware() {
  return attempt(tag, "Could not stream the firmware", async () => {
    const [name, speed, file] = [port(), baud(), firmware()];
    await call("upload", name, speed, file);
    pageLog(tag, "firmware streaming", `${file} -> ${name}`);
    notify.info(`Streaming ${file} to ${name}; the outcome appears in Output`);
    showPanel("output");
  });
}

function toolUpload() {
  return attempt(tag, "Could not build the upload command", async () => {
    const chip = $("#chip-input").value.trim();
    if (!chip) throw new Failure("Name the chip first");
    await call("UploadToDevice", chip, port(), firmware());
    notify.success(`The upload command for ${chip} was written to the event log`);
  });
}

function wireSpeeds() {
  const select = $("#baud-select");
  select.replaceChildren(...speeds.map((speed) => el("option", { value: String(speed) }, String(speed))), el("option", { value: "custom" }, "Custom…"));
  select.value = "115200";
  select.addEventListener("change", () => {
    $("#baud-custom").hidden = select.value !== "custom";
    if (select.value === "custom") $("#baud-custom").focus();
  });
}

// Serial lines for the plotter: port lines lose their "<port>: " prefix.
function portLineText(line) {
  const prefix = `${monitor.port}: `;
  if (monitor.port && line.startsWith(prefix)) return line.slice(prefix.length);
  const colon = line.indexOf(": ");
  return colon < 0 ? line : line.slice(colon + 2);
}

export function initDevices() {
  wireSpeeds();
  monitorView = new LineView({
    container: $("#monitor"),
    counter: $("#monitor-count"),
    autoscrollButton: $("#monitor-autoscroll"),
    badge: $("#monitor-badge"),
    isVisible: () => isPanelVisible("monitor"),
  });
  plotter = new Plotter($("#plot"), $("#plot-legend"));
  onPanelShown("monitor", () => monitorView.seen());
  onPanelShown("plotter", () => plotter.draw());

  $("#monitor-clear").addEventListener("click", () => monitorView.clear());
  $("#plot-clear").addEventListener("click", () => plotter.clear());
  $("#plot-pause").addEventListener("click", (event) => {
    plotter.paused = !plotter.paused;
    const button = event.currentTarget;
    button.classList.toggle("on", plotter.paused);
    button.querySelector("span").textContent = plotter.paused ? "Paused" : "Pause";
  });
  $("#plot-window").addEventListener("change", (event) => {
    const size = Math.round(Number(event.target.value));
    if (Number.isFinite(size) && size >= 10) plotter.setWindow(size);
    else event.target.value = String(plotter.windowSize);
  });
  $("#refresh-ports").addEventListener("click", refreshPorts);
  $("#monitor-toggle").addEventListener("click", toggleMonitor);
  $("#numbered-monitor").addEventListener("click", startNumberedMonitor);
  $("#test-stream").addEventListener("click", testStream);
  $("#browse-firmware").addEventListener("click", browseFirmware);
  $("#stream-firmware").addEventListener("click", streamFirmware);
  $("#tool-upload").addEventListener("click", toolUpload);

  expose("portData", (line) => {
    monitorView.add(line);
    announce("serial-line", portLineText(line));
  });
  listen("serial-line", (text) => plotter.addLine(text));
  renderMonitorState();
}

