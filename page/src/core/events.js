// Events that parts of the page announce to the others:
//   "workspace" (detail: folder path), "serial-line" (detail: text of a port line).
export const events = new EventTarget();

export function announce(name, detail) {
  events.dispatchEvent(new CustomEvent(name, { detail }));
}

export function listen(name, handler) {
  events.addEventListener(name, (event) => handler(event.detail));
}
