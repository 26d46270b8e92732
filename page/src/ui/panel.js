// The bottom panel's pages (terminal, output, serial monitor, plotter) and
// the sidebar's views: one of each is shown at a time.
const panelShown = new Map();
let currentPanel = "terminal";

export function showPanel(name) {
  currentPanel = name;
  document.getElementById("panel").hidden = false;
  for (const tab of document.querySelectorAll(".panel-tab")) tab.classList.toggle("active", tab.dataset.panel === name);
  for (const page of document.querySelectorAll(".panel-page")) page.classList.toggle("active", page.id === `panel-${name}`);
  panelShown.get(name)?.();
}

export function isPanelVisible(name) {
  return currentPanel === name && !document.getElementById("panel").hidden;
}

export function onPanelShown(name, callback) {
  panelShown.set(name, callback);
}

export function togglePanel() {
  const panel = document.getElementById("panel");
  panel.hidden = !panel.hidden;
  if (!panel.hidden) showPanel(currentPanel);
}

export function showView(name) {
  document.getElementById("sidebar").hidden = false;
  for (const button of document.querySelectorAll(".activity")) button.classList.toggle("active", button.dataset.view === name);
  for (const view of document.querySelectorAll("#sidebar .view")) view.classList.toggle("active", view.id === `view-${name}`);
}

export function toggleSidebar() {
  const sidebar = document.getElementById("sidebar");
  sidebar.hidden = !sidebar.hidden;
}

// Dragging a sash resizes the sidebar (vertical sash) or the panel (horizontal one).
function wireSash(sash, apply) {
  sash.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    sash.setPointerCapture(event.pointerId);
    sash.classList.add("dragging");
    const move = (moveEvent) => apply(moveEvent);
    const stop = () => {
      sash.classList.remove("dragging");
      sash.removeEventListener("pointermove", move);
      sash.removeEventListener("pointerup", stop);
    };
    sash.addEventListener("pointermove", move);
    sash.addEventListener("pointerup", stop);
  });
}

export function initLayout() {
  for (const tab of document.querySelectorAll(".panel-tab")) tab.addEventListener("click", () => showPanel(tab.dataset.panel));
  for (const button of document.querySelectorAll(".activity")) {
    button.addEventListener("click", () => {
      const sidebar = document.getElementById("sidebar");
      if (button.classList.contains("active") && !sidebar.hidden) sidebar.hidden = true;
      else showView(button.dataset.view);
    });
  }
  const root = document.documentElement;
  wireSash(document.getElementById("sidebar-sash"), (event) => {
    const left = document.getElementById("activitybar").getBoundingClientRect().right;
    root.style.setProperty("--sidebar-width", `${Math.max(180, Math.min(600, event.clientX - left))}px`);
  });
  wireSash(document.getElementById("panel-sash"), (event) => {
    const bottom = document.getElementById("statusbar").getBoundingClientRect().top;
    root.style.setProperty("--panel-height", `${Math.max(120, Math.min(window.innerHeight - 200, bottom - event.clientY))}px`);
  });
}
