// The live plotter: every incoming serial line adds one sample; the n-th
// number of a line belongs to series n. The last `window` samples are drawn
// on a canvas, the y range fitted to what is in sight.
import { numbersIn } from "./numbers.js";
import { el } from "../ui/dom.js";

const palette = ["#61afef", "#e5c07b", "#98c379", "#e06c75", "#c678dd", "#56b6c2", "#d19a66", "#abb2bf"];

export class Plotter {
  constructor(canvas, legend) {
    this.canvas = canvas;
    this.legend = legend;
    this.windowSize = 200;
    this.paused = false;
    this.clear();
    new ResizeObserver(() => this.draw()).observe(canvas);
  }

  clear() {
    this.samples = [];  // each sample: the numbers of one line
    this.seriesCount = 0;
    this.requestDraw();
  }

  setWindow(size) {
    this.windowSize = size;
    this.trim();
    this.requestDraw();
  }

  addLine(text) {
    if (this.paused) return;
    const numbers = numbersIn(text);
    if (!numbers.length) return;
    this.samples.push(numbers);
    this.seriesCount = Math.max(this.seriesCount, numbers.length);
    this.trim();
    this.requestDraw();
  }

  trim() {
    if (this.samples.length > this.windowSize) this.samples.splice(0, this.samples.length - this.windowSize);
  }

  requestDraw() {
    if (this.drawPending) return;
    this.drawPending = true;
    requestAnimationFrame(() => {
      this.drawPending = false;
      this.draw();
    });
  }

  range() {
    let low = Infinity;
    let high = -Infinity;
    for (const sample of this.samples) for (const value of sample) {
      low = Math.min(low, value);
      high = Math.max(high, value);
    }
    if (low === Infinity) return [0, 1];
    if (low === high) return [low - 1, high + 1];
    const margin = (high - low) * 0.08;
    return [low - margin, high + margin];
  }

  draw() {
    const { canvas } = this;
    const ratio = window.devicePixelRatio || 1;
    const width = canvas.clientWidth;
    const height = canvas.clientHeight;
    if (!width || !height) return;
    canvas.width = Math.round(width * ratio);
    canvas.height = Math.round(height * ratio);
    const context = canvas.getContext("2d");
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.fillStyle = "#1b1f27";
    context.fillRect(0, 0, width, height);

    const plot = { left: 56, top: 12, right: width - 14, bottom: height - 24 };
    const [low, high] = this.range();
    const y = (value) => plot.bottom - ((value - low) / (high - low)) * (plot.bottom - plot.top);
    const x = (index) => plot.left + (index / Math.max(1, this.windowSize - 1)) * (plot.right - plot.left);

    context.font = "11px 'DejaVu Sans Mono', monospace";
    context.textAlign = "right";
    context.textBaseline = "middle";
    const step = niceStep((high - low) / 5);
    for (let value = Math.ceil(low / step) * step; value <= high; value += step) {
      const lineY = y(value);
      context.strokeStyle = "#2c313c";
      context.beginPath();
      context.moveTo(plot.left, lineY);
      context.lineTo(plot.right, lineY);
      context.stroke();
      context.fillStyle = "#7f848e";
      context.fillText(formatTick(value), plot.left - 6, lineY);
    }
    context.textAlign = "left";
    context.fillText(`last ${this.windowSize} samples`, plot.left, height - 10);

    if (!this.samples.length) {
      context.textAlign = "center";
      context.fillStyle = "#5c6370";
      context.font = "13px sans-serif";
      context.fillText("Numbers in incoming serial lines are plotted here", (plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
    }

    const offset = this.windowSize - this.samples.length;
    for (let series = 0; series < this.seriesCount; series++) {
      context.strokeStyle = palette[series % palette.length];
      context.lineWidth = 1.6;
      context.beginPath();
      let drawing = false;
      this.samples.forEach((sample, index) => {
        if (series >= sample.length) {
          drawing = false;
          return;
        }
        const pointX = x(offset + index);
        const pointY = y(sample[series]);
        if (drawing) context.lineTo(pointX, pointY);
        else context.moveTo(pointX, pointY);
        drawing = true;
      });
      context.stroke();
    }
    this.renderLegend();
  }

  renderLegend() {
    const last = this.samples[this.samples.length - 1] ?? [];
    const items = [];
    for (let series = 0; series < this.seriesCount; series++) {
      items.push(el("span.legend-item", {},
        el("span.swatch", { style: `background:${palette[series % palette.length]}` }),
        `#${series + 1}${series < last.length ? ` ${formatTick(last[series])}` : ""}`));
    }
    this.legend.replaceChildren(...items);
  }
}

// A grid step of 1, 2 or 5 times a power of ten, near the rough step asked for.
function niceStep(rough) {
  const power = 10 ** Math.floor(Math.log10(rough));
  const scaled = rough / power;
  return (scaled < 1.5 ? 1 : scaled < 3.5 ? 2 : scaled < 7.5 ? 5 : 10) * power;
}

function formatTick(value) {
  const magnitude = Math.abs(value);
  if (magnitude !== 0 && (magnitude >= 1e6 || magnitude < 1e-3)) return value.toExponential(2);
  return String(Number(value.toFixed(3)));
}
