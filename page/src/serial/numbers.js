// The numbers a board prints in a line, in order: "t=21.5 h=40 -3e2" gives
// [21.5, 40, -300]. The plotter draws one series per position.
const numberPattern = /[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g;

export function numbersIn(text) {
  return (text.match(numberPattern) ?? []).map(Number).filter(Number.isFinite);
}
