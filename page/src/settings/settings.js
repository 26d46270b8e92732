// The settings dialog: every group and key of settings.json (jsonmanager
// "ga"), each key written back with jsonmanager "s" when it changed. The log
// level and the terminal shell get choices of their own.
import { call } from "../core/host.js";
import { checked, Failure } from "../core/replies.js";
import { attempt } from "../core/report.js";
import { pageLog } from "../core/log.js";
import { el } from "../ui/dom.js";
import { openDialog } from "../ui/dialogs.js";
import { notify } from "../ui/notify.js";
import { startShell } from "../terminal/terminal.js";
import { workspaceRoot } from "../workspace/tree.js";

const tag = "settings.js";

const choices = {
  "app/log": {
    label: "Event log level",
    help: "What the event log keeps: every entry, only errors, or nothing.",
    options: [["all", "Everything"], ["error", "Errors only"], ["off", "Nothing"]],
  },
  "terminal/Shell": {
    label: "Terminal shell",
    help: "The shell that runs terminal commands (auto, or a shell's name); it takes effect when the shell starts again.",
    options: [["auto", "Automatic"], ["bash", "bash"], ["zsh", "zsh"], ["sh", "sh"], ["fish", "fish"], ["dash", "dash"], ["cmd", "cmd"], ["powershell", "powershell"], ["pwsh", "pwsh"]],
    freeText: true,
  },
};

// A control for one setting; read() gives the value to store.
function controlFor(group, key, value) {
  const choice = choices[`${group}/${key}`];
  if (choice?.freeText && typeof value === "string") {
    const listId = `choices-${group}-${key}`;
    const input = el("input.wide", { value, list: listId, spellcheck: "false", "aria-label": choice.label, dataset: { setting: `${group}/${key}` } });
    const suggestions = el("datalist", { id: listId }, choice.options.map(([option, text]) => el("option", { value: option }, text)));
    return { element: el("div.free-choice", {}, input, suggestions), label: choice.label, help: choice.help, read: () => input.value.trim() };
  }
  if (choice && typeof value === "string") {
    const known = choice.options.some(([option]) => option === value);
    const options = known ? choice.options : [...choice.options, [value, value]];
    const select = el("select", { "aria-label": choice.label, dataset: { setting: `${group}/${key}` } },
      options.map(([option, text]) => el("option", { value: option, selected: option === value }, text)));
    return { element: select, label: choice.label, help: choice.help, read: () => select.value };
  }
  if (typeof value === "boolean") {
    const box = el("input", { type: "checkbox", checked: value, "aria-label": key, dataset: { setting: `${group}/${key}` } });
    return { element: box, label: key, read: () => box.checked };
  }
  if (typeof value === "number") {
    const input = el("input", { type: "number", value: String(value), "aria-label": key, dataset: { setting: `${group}/${key}` } });
    return {
      element: input,
      label: key,
      read: () => {
        const number = Number(input.value);
        if (input.value.trim() === "" || !Number.isFinite(number)) throw new Failure(`${group} / ${key} must be a number`);
        return number;
      },
    };
  }
  if (typeof value === "string") {
    const input = el("input.wide", { value, spellcheck: "false", "aria-label": key, dataset: { setting: `${group}/${key}` } });
    return { element: input, label: key, read: () => input.value };
  }
  const area = el("textarea.wide.code", { rows: 3, spellcheck: "false", "aria-label": key, dataset: { setting: `${group}/${key}` } });
  area.value = JSON.stringify(value, null, 2);
  return {
    element: area,
    label: key,
    read: () => {
      try {
        return JSON.parse(area.value);
      } catch {
        throw new Failure(`${group} / ${key} must be JSON`);
      }
    },
  };
}

async function store(all, fields) {
  const changes = [];
  for (const field of fields) {
    const value = field.control.read();
    if (JSON.stringify(value) !== JSON.stringify(all[field.group][field.key])) changes.push({ ...field, value });
  }
  for (const change of changes) {
    checked(await call("jsonmanager", "s", change.group, change.key, change.value));
    pageLog(tag, "setting changed", `${change.group}/${change.key} = ${JSON.stringify(change.value)}`);
  }
  return changes;
}

export function openSettings() {
  return attempt(tag, "Settings", async () => {
    const all = await call("jsonmanager", "ga");
    if (!all || typeof all !== "object") throw new Failure("The settings file holds no settings");
    const fields = [];
    const sections = Object.entries(all)
      .filter(([, keys]) => keys && typeof keys === "object" && !Array.isArray(keys))
      .map(([group, keys]) => el("fieldset.settings-group", {}, el("legend", {}, group),
        Object.entries(keys).map(([key, value]) => {
          const control = controlFor(group, key, value);
          fields.push({ group, key, control });
          return el("label.setting", {},
            el("span.setting-name", {}, control.label, control.label !== key ? el("code", {}, key) : null),
            control.element,
            control.help ? el("small.setting-help", {}, control.help) : null);
        })));
    await openDialog({
      title: "Settings",
      className: "settings-dialog",
      body: el("div.settings-form", {}, sections.length ? sections : el("p", {}, "The settings file holds no groups.")),
      buttons: [
        { label: "Cancel", onClick: (close) => close(null) },
        {
          label: "Save",
          kind: "primary",
          onClick: (close) => attempt(tag, "Could not save the settings", async () => {
            const changes = await store(all, fields);
            close(changes);
            notify.success(changes.length ? `Saved ${changes.length} setting${changes.length === 1 ? "" : "s"}` : "No setting changed");
            if (changes.some((change) => change.group === "terminal" && change.key === "Shell")) {
              await startShell(workspaceRoot() ?? (await call("get_cwd")));
            }
          }),
        },
      ],
    });
  });
}
