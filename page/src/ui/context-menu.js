// A right-click menu of {label, icon, run} items (null draws a separator).
import { el, icon } from "./dom.js";

export function showContextMenu(x, y, items) {
  const menu = document.getElementById("context-menu");
  menu.replaceChildren(...items.map((item) => item === null
    ? el("div.separator")
    : el("button.menu-item" + (item.danger ? ".danger" : ""), { onclick: () => { hide(); item.run(); } }, icon(item.icon), el("span", {}, item.label))));
  menu.hidden = false;
  const { innerWidth, innerHeight } = window;
  const rect = menu.getBoundingClientRect();
  menu.style.left = `${Math.min(x, innerWidth - rect.width - 4)}px`;
  menu.style.top = `${Math.min(y, innerHeight - rect.height - 4)}px`;
  const hide = () => {
    menu.hidden = true;
    document.removeEventListener("mousedown", onOutside, true);
  };
  const onOutside = (event) => {
    if (!menu.contains(event.target)) hide();
  };
  setTimeout(() => document.addEventListener("mousedown", onOutside, true));
}
