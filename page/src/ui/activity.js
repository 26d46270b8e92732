// The status bar's "running" indicator: a call that has not replied within a
// moment shows its operation name until it does.
const running = new Map();
let nextId = 1;
const showAfterMs = 250;

function render() {
  const item = document.getElementById("activity");
  const names = [...running.values()].filter((entry) => entry.visible).map((entry) => entry.op);
  item.hidden = names.length === 0;
  item.querySelector("span").textContent = names.length ? `Running ${[...new Set(names)].join(", ")}…` : "";
  document.body.classList.toggle("busy", names.length > 0);
}

export const activity = {
  begin(op) {
    const id = nextId++;
    const entry = { op, visible: false };
    running.set(id, entry);
    const timer = setTimeout(() => {
      entry.visible = true;
      render();
    }, showAfterMs);
    return () => {
      clearTimeout(timer);
      running.delete(id);
      render();
    };
  },
};
