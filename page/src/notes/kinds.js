// Notes and dictionaries are twins that differ in their folder token, their
// operations, the key of their listing and the reading of their files.
export const kinds = {
  note: {
    kind: "note",
    title: "note",
    token: "NFOLDER",
    listOp: "listNotes",
    listKey: "Notes",
    newOp: "newNote",
    saveOp: "saveNote",
    icon: "fas fa-note-sticky note-icon",
    listElement: "note-list",
  },
  dict: {
    kind: "dict",
    title: "dictionary",
    token: "DFOLDER",
    listOp: "listDict",
    listKey: "Dict",
    newOp: "newDict",
    saveOp: "saveDict",
    icon: "fas fa-book-bookmark dict-icon",
    listElement: "dict-list",
  },
};
