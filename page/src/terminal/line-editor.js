// The terminal's input line: the text being typed, the cursor in it, and the
// history of entered lines walked with the arrow keys.
export class LineEditor {
  constructor() {
    this.text = "";
    this.cursor = 0;
    this.history = [];
    this.position = 0;  // index into history while walking it; history.length means the new line
    this.draft = "";
  }

  insert(characters) {
    this.text = this.text.slice(0, this.cursor) + characters + this.text.slice(this.cursor);
    this.cursor += characters.length;
  }

  backspace() {
    if (this.cursor === 0) return;
    this.text = this.text.slice(0, this.cursor - 1) + this.text.slice(this.cursor);
    this.cursor -= 1;
  }

  deleteForward() {
    this.text = this.text.slice(0, this.cursor) + this.text.slice(this.cursor + 1);
  }

  move(step) {
    this.cursor = Math.max(0, Math.min(this.text.length, this.cursor + step));
  }

  home() {
    this.cursor = 0;
  }

  end() {
    this.cursor = this.text.length;
  }

  clear() {
    this.text = "";
    this.cursor = 0;
    this.position = this.history.length;
  }

  // Walks the history: -1 for older lines, +1 for newer ones.
  recall(step) {
    if (this.position === this.history.length) this.draft = this.text;
    const position = Math.max(0, Math.min(this.history.length, this.position + step));
    if (position === this.position) return false;
    this.position = position;
    this.text = position === this.history.length ? this.draft : this.history[position];
    this.cursor = this.text.length;
    return true;
  }

  // Ends the line: gives its text and keeps it in the history.
  take() {
    const line = this.text;
    if (line.trim() && this.history[this.history.length - 1] !== line) this.history.push(line);
    this.clear();
    this.draft = "";
    return line;
  }
}
