// The item views of a note file (a list of named notes) and of a dictionary
// (words with descriptions), worked on one item at a time through idecmds.
import { parse } from "yaml";
import { call } from "../core/host.js";
import { checked, Failure } from "../core/replies.js";
import { attempt } from "../core/report.js";
import { pageLog } from "../core/log.js";
import { el, icon } from "../ui/dom.js";
import { confirmStep } from "../ui/dialogs.js";
import { notify } from "../ui/notify.js";
import { command } from "./commands.js";

const tag = "notes.js";

function isEmptyDocument(value) {
  if (value === null || value === undefined || value === false || value === 0 || value === "") return true;
  if (Array.isArray(value)) return value.length === 0;
  return typeof value === "object" && Object.keys(value).length === 0;
}

function button(label, iconClass, onclick, kind = "") {
  return el(`button.btn${kind ? "." + kind : ""}`, { type: "button", onclick }, icon(iconClass), el("span", {}, label));
}

function header(entry, family, actions) {
  return el("div.items-header", {},
    el("h2", {}, icon(family.icon), entry.name),
    el("div.items-actions", {}, actions));
}

function messageBox(text, kind = "info") {
  return el(`div.items-message.${kind}`, {}, icon(kind === "error" ? "fas fa-triangle-exclamation" : "fas fa-circle-info"), el("span", {}, text));
}

// Finds the names of a note file's notes, so that a pull can ask for one of them.
async function noteNames(entry) {
  const reply = checked(await call("loadFile", entry.path));
  let document;
  try {
    document = parse(reply.content);
  } catch {
    throw new Failure("This file is not a list of notes");
  }
  if (isEmptyDocument(document)) return [];
  if (!Array.isArray(document)) throw new Failure("This file is not a list of notes yet (it may still hold its starter text). Clear all to start a list, or edit it as text.");
  return document.map((note) => note?.name).filter((name) => name !== undefined);
}

export function noteItemsPanel(entry, family, { onEditText, onDeleted }) {
  const list = el("div.items-list");
  const status = el("div.items-status");
  const nameInput = el("input.wide", { placeholder: "Note name", spellcheck: "false", "aria-label": "Note name" });
  const contentInput = el("textarea.wide", { rows: 4, placeholder: "Note content", "aria-label": "Note content" });
  const findInput = el("input", { placeholder: "Pull a note by name", spellcheck: "false", "aria-label": "Pull a note by name" });

  const render = (names, contents, highlight = null) => {
    status.replaceChildren();
    if (!names.length) {
      list.replaceChildren(el("div.empty-state.small", {}, "No notes yet. Add the first one above."));
      return;
    }
    list.replaceChildren(...names.map((name, index) => el("article.note-card" + (name === highlight ? ".highlight" : ""), {},
      el("header", {}, el("strong", {}, String(name)),
        el("button.mini", { title: `Remove ${name}`, onclick: () => removeNote(name) }, icon("fas fa-trash-can"))),
      el("pre", {}, typeof contents[index] === "string" ? contents[index] : JSON.stringify(contents[index])))));
    list.querySelector(".highlight")?.scrollIntoView({ block: "nearest" });
  };

  const pull = async (name) => {
    const reply = await command("note", "pull", entry.name, name);
    render(reply.a, reply.b, name);
  };

  const refresh = () => attempt(tag, `Could not read ${entry.name}`, async () => {
    try {
      const names = await noteNames(entry);
      if (names.length) await pull(names[0]);
      else render([], []);
    } catch (error) {
      list.replaceChildren();
      status.replaceChildren(messageBox(error.message, "error"));
    }
  });

  const addNote = () => attempt(tag, "Could not add the note", async () => {
    const name = nameInput.value.trim();
    if (!name) throw new Failure("A note needs a name");
    await command("note", "push", entry.name, name, contentInput.value);
    pageLog(tag, "note pushed", `${entry.name}: ${name}`);
    nameInput.value = "";
    contentInput.value = "";
    await pull(name);
  });

  const removeNote = (name) => attempt(tag, `Could not remove ${name}`, async () => {
    await command("note", "clear", entry.name, name);
    pageLog(tag, "note cleared", `${entry.name}: ${name}`);
    await refresh();
  });

  const findNote = () => attempt(tag, "Pull", async () => {
    const name = findInput.value.trim();
    if (!name) throw new Failure("Type the name of a note");
    await pull(name);
  });

  const clearAll = () => attempt(tag, "Could not clear the notes", async () => {
    if (!(await confirmStep("Clear all notes", `Remove every note of ${entry.name}? The file stays, empty.`, "Clear all", true))) return;
    await command("note", "clearAll", entry.name);
    pageLog(tag, "notes cleared", entry.name);
    await refresh();
  });

  const deleteFile = () => attempt(tag, "Could not delete the note file", async () => {
    if (!(await confirmStep("Delete note file", `Delete ${entry.name} with all its notes? This cannot be undone.`, "Delete", true))) return;
    await command("note", "delete", entry.name);
    pageLog(tag, "note file deleted", entry.name);
    notify.success(`Deleted ${entry.name}`);
    onDeleted();
  });

  nameInput.addEventListener("keydown", (event) => event.key === "Enter" && contentInput.focus());
  contentInput.addEventListener("keydown", (event) => event.key === "Enter" && event.ctrlKey && addNote());
  findInput.addEventListener("keydown", (event) => event.key === "Enter" && findNote());

  const panel = el("div.items-panel", {},
    header(entry, family, [
      button("Edit as text", "fas fa-file-pen", onEditText),
      button("Reload", "fas fa-rotate-right", refresh),
      button("Clear all", "fas fa-broom", clearAll),
      button("Delete file", "fas fa-trash-can", deleteFile, "danger"),
    ]),
    el("section.items-form", {},
      el("h3", {}, "Add a note"),
      nameInput, contentInput,
      el("div.row", {}, button("Add note", "fas fa-plus", addNote, "primary"), el("span.spacer"), findInput, button("Pull", "fas fa-magnifying-glass", findNote))),
    status, list);
  return { panel, refresh };
}

export function dictItemsPanel(entry, family, { onEditText, onDeleted }) {
  const table = el("div.items-list");
  const status = el("div.items-status");
  const wordInput = el("input", { placeholder: "Word, e.g. print()", spellcheck: "false", "aria-label": "Word" });
  const descriptionInput = el("input.wide", { placeholder: "Description", "aria-label": "Description" });

  const render = (words) => {
    status.replaceChildren();
    const rows = Object.entries(words);
    if (!rows.length) {
      table.replaceChildren(el("div.empty-state.small", {}, "No words yet. Add the first one above."));
      return;
    }
    table.replaceChildren(el("table.dict-table", {},
      el("thead", {}, el("tr", {}, el("th", {}, "Word"), el("th", {}, "Description"), el("th"))),
      el("tbody", {}, rows.map(([word, description]) => el("tr", {},
        el("td.word", {}, word),
        el("td", {}, description === null ? "" : String(description)),
        el("td.row-actions", {},
          el("button.mini", { title: `Edit ${word}`, onclick: () => { wordInput.value = word; descriptionInput.value = description ?? ""; descriptionInput.focus(); } }, icon("fas fa-pen")),
          el("button.mini", { title: `Blank the description of ${word}`, onclick: () => blankWord(word) }, icon("fas fa-eraser"))))))));
  };

  const refresh = () => attempt(tag, `Could not read ${entry.name}`, async () => {
    const reply = await command("dict", "pull", entry.name);
    if (isEmptyDocument(reply.a)) render({});
    else if (typeof reply.a === "object" && !Array.isArray(reply.a)) render(reply.a);
    else {
      table.replaceChildren();
      status.replaceChildren(messageBox("This dictionary does not hold words yet (it may still hold its starter text). Clear all to start, or edit it as text.", "error"));
    }
  });

  const setWord = () => attempt(tag, "Could not set the word", async () => {
    const word = wordInput.value.trim();
    if (!word) throw new Failure("Type a word");
    await command("dict", "push", entry.name, word, descriptionInput.value);
    pageLog(tag, "word pushed", `${entry.name}: ${word}`);
    wordInput.value = "";
    descriptionInput.value = "";
    wordInput.focus();
    await refresh();
  });

  const blankWord = (word) => attempt(tag, `Could not blank ${word}`, async () => {
    await command("dict", "clear", entry.name, word);
    pageLog(tag, "word cleared", `${entry.name}: ${word}`);
    await refresh();
  });

  const clearAll = () => attempt(tag, "Could not clear the dictionary", async () => {
    if (!(await confirmStep("Clear dictionary", `Remove every word of ${entry.name}? The file stays, empty.`, "Clear all", true))) return;
    await command("dict", "clearAll", entry.name);
    pageLog(tag, "dictionary cleared", entry.name);
    await refresh();
  });

  const deleteFile = () => attempt(tag, "Could not delete the dictionary", async () => {
    if (!(await confirmStep("Delete dictionary", `Delete ${entry.name} with all its words? This cannot be undone.`, "Delete", true))) return;
    await command("dict", "delete", entry.name);
    pageLog(tag, "dictionary deleted", entry.name);
    notify.success(`Deleted ${entry.name}`);
    onDeleted();
  });

  for (const input of [wordInput, descriptionInput]) input.addEventListener("keydown", (event) => event.key === "Enter" && setWord());

  const panel = el("div.items-panel", {},
    header(entry, family, [
      button("Edit as text", "fas fa-file-pen", onEditText),
      button("Reload", "fas fa-rotate-right", refresh),
      button("Clear all", "fas fa-broom", clearAll),
      button("Delete file", "fas fa-trash-can", deleteFile, "danger"),
    ]),
    el("section.items-form", {},
      el("h3", {}, "Set a word"),
      el("div.row", {}, wordInput, descriptionInput, button("Set word", "fas fa-plus", setWord, "primary"))),
    status, table);
  return { panel, refresh };
}
