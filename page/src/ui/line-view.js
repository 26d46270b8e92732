// A scrolling list of text lines (the output view, the serial monitor):
// lines arrive in bursts, so they are added once per animation frame.
// Autoscroll keeps the newest line in sight until the user turns it off.
export class LineView {
  constructor({ container, counter, autoscrollButton, badge, isVisible }) {
    this.container = container;
    this.counter = counter;
    this.badge = badge;
    this.isVisible = isVisible;
    this.autoscrollButton = autoscrollButton;
    this.lines = [];
    this.pending = [];
    this.unseen = 0;
    this.autoscroll = true;
    autoscrollButton.addEventListener("click", () => this.setAutoscroll(!this.autoscroll));
  }

  setAutoscroll(on) {
    this.autoscroll = on;
    this.autoscrollButton.classList.toggle("on", on);
    this.autoscrollButton.setAttribute("aria-pressed", String(on));
    if (on) this.container.scrollTop = this.container.scrollHeight;
  }

  add(text, isError = false) {
    const entry = { text: String(text), isError: Boolean(isError) };
    this.lines.push(entry);
    this.pending.push(entry);
    if (this.pending.length === 1) requestAnimationFrame(() => this.flush());
  }

  flush() {
    const fragment = document.createDocumentFragment();
    for (const entry of this.pending) {
      const row = document.createElement("div");
      row.className = entry.isError ? "line error" : "line";
      row.textContent = entry.text;
      fragment.append(row);
    }
    if (!this.isVisible()) this.unseen += this.pending.length;
    this.pending = [];
    this.container.append(fragment);
    this.renderCount();
    if (this.autoscroll) this.container.scrollTop = this.container.scrollHeight;
  }

  clear() {
    this.lines = [];
    this.pending = [];
    this.unseen = 0;
    this.container.replaceChildren();
    this.renderCount();
  }

  seen() {
    this.unseen = 0;
    this.renderCount();
    if (this.autoscroll) this.container.scrollTop = this.container.scrollHeight;
  }

  renderCount() {
    this.counter.textContent = `${this.lines.length} line${this.lines.length === 1 ? "" : "s"}`;
    if (this.badge) {
      this.badge.hidden = this.unseen === 0;
      this.badge.textContent = this.unseen > 999 ? "999+" : String(this.unseen);
    }
  }

  text() {
    return this.lines.map((entry) => entry.text).join("\n");
  }
}
