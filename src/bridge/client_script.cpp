/*
 * Holds the page-side bridge script as one raw string literal, which the host serves unchanged.
 */
#include "bridge/client_script.h"

namespace quorvel::bridge {

// The script keeps the token from the URL in sessionStorage, so a reload without the query still
// connects. Each call gets the next id and waits in pending until a reply with that id resolves or
// rejects it. Frames sent before the socket opens wait in a queue and go out on open. A frame with
// fn runs the exposed function, or a global of that name, with its args. On close every pending
// call is rejected and connect is retried after 500 ms. ops.name(a, b) becomes call("name", a, b).
const std::string_view kClientScript = R"JS((() => {
  "use strict";
  const params = new URLSearchParams(location.search);
  let token = params.get("token");
  try {
    if (token) sessionStorage.setItem("quorvel.token", token);
    else token = sessionStorage.getItem("quorvel.token");
  } catch (_) { /* storage may be disabled; the URL token still works */ }

  const pending = new Map();
  const functions = Object.create(null);
  const waiting = [];
  let nextId = 1;
  let socket = null;
  let markReady;
  const ready = new Promise((resolve) => { markReady = resolve; });

  function send(frame) {
    if (socket && socket.readyState === WebSocket.OPEN) socket.send(frame);
    else waiting.push(frame);
  }

  function call(op, ...args) {
    const id = nextId++;
    return new Promise((resolve, reject) => {
      pending.set(id, { resolve, reject });
      send(JSON.stringify({ id, op, args }));
    });
  }

  function receive(event) {
    let message;
    try { message = JSON.parse(event.data); } catch (_) { return; }
    if (message && typeof message.fn === "string") {
      const fn = functions[message.fn] || window[message.fn];
      if (typeof fn === "function") {
        try { fn(...(Array.isArray(message.args) ? message.args : [])); }
        catch (error) { console.error("page function " + message.fn + " failed", error); }
      }
      return;
    }
    const entry = pending.get(message.id);
    if (!entry) return;
    pending.delete(message.id);
    if (message.ok) entry.resolve(message.value);
    else entry.reject(new Error(message.error));
  }

  function connect() {
    const url = "ws://" + location.host + "/bridge?token=" + encodeURIComponent(token || "");
    const ws = new WebSocket(url);
    ws.onopen = () => {
      socket = ws;
      markReady();
      while (waiting.length) ws.send(waiting.shift());
      if (typeof api.onstatechange === "function") api.onstatechange(true);
    };
    ws.onmessage = receive;
    ws.onclose = () => {
      if (socket === ws) {
        socket = null;
        // Replies to calls in flight went with the connection.
        for (const [, entry] of pending) entry.reject(new Error("connection to the host was lost"));
        pending.clear();
        if (typeof api.onstatechange === "function") api.onstatechange(false);
      }
      setTimeout(connect, 500);
    };
  }

  const api = {
    ready,
    call,
    ops: new Proxy({}, { get: (_, op) => (...args) => call(String(op), ...args) }),
    expose(name, fn) { functions[name] = fn; },
    onstatechange: null,
  };
  window.quorvel = api;
  connect();
})();
)JS";

}  // namespace quorvel::bridge
