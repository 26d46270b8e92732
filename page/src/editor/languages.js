// Editor language modes by the language id that fileInfo gives a file.
import { StreamLanguage } from "@codemirror/language";
import { python } from "@codemirror/lang-python";
import { javascript } from "@codemirror/lang-javascript";
import { cpp } from "@codemirror/lang-cpp";
import { java } from "@codemirror/lang-java";
import { rust } from "@codemirror/lang-rust";
import { go } from "@codemirror/lang-go";
import { php } from "@codemirror/lang-php";
import { html } from "@codemirror/lang-html";
import { css } from "@codemirror/lang-css";
import { json } from "@codemirror/lang-json";
import { xml } from "@codemirror/lang-xml";
import { yaml } from "@codemirror/lang-yaml";
import { markdown } from "@codemirror/lang-markdown";
import { sql } from "@codemirror/lang-sql";
import { sass } from "@codemirror/lang-sass";
import { less } from "@codemirror/lang-less";
import { vue } from "@codemirror/lang-vue";
import { c, csharp, kotlin, dart } from "@codemirror/legacy-modes/mode/clike";
import { swift } from "@codemirror/legacy-modes/mode/swift";
import { ruby } from "@codemirror/legacy-modes/mode/ruby";
import { perl } from "@codemirror/legacy-modes/mode/perl";
import { shell } from "@codemirror/legacy-modes/mode/shell";
import { powerShell } from "@codemirror/legacy-modes/mode/powershell";
import { toml } from "@codemirror/legacy-modes/mode/toml";
import { properties } from "@codemirror/legacy-modes/mode/properties";
import { r } from "@codemirror/legacy-modes/mode/r";
import { lua } from "@codemirror/legacy-modes/mode/lua";
import { elm } from "@codemirror/legacy-modes/mode/elm";
import { haskell } from "@codemirror/legacy-modes/mode/haskell";
import { erlang } from "@codemirror/legacy-modes/mode/erlang";
import { clojure } from "@codemirror/legacy-modes/mode/clojure";
import { fortran } from "@codemirror/legacy-modes/mode/fortran";
import { fSharp } from "@codemirror/legacy-modes/mode/mllike";
import { gas } from "@codemirror/legacy-modes/mode/gas";
import { d } from "@codemirror/legacy-modes/mode/d";
import { julia } from "@codemirror/legacy-modes/mode/julia";
import { vb } from "@codemirror/legacy-modes/mode/vb";

const legacy = (parser) => () => StreamLanguage.define(parser);

const modes = {
  python: () => python(),
  javascript: () => javascript({ jsx: true }),
  typescript: () => javascript({ jsx: true, typescript: true }),
  java: () => java(),
  csharp: legacy(csharp),
  c: legacy(c),
  cpp: () => cpp(),
  go: () => go(),
  rust: () => rust(),
  kotlin: legacy(kotlin),
  swift: legacy(swift),
  ruby: legacy(ruby),
  php: () => php(),
  perl: legacy(perl),
  shell: legacy(shell),
  powershell: legacy(powerShell),
  html: () => html(),
  svelte: () => html(),
  css: () => css(),
  json: () => json(),
  xml: () => xml(),
  yaml: () => yaml(),
  markdown: () => markdown(),
  vue: () => vue(),
  less: () => less(),
  scss: () => sass(),
  toml: legacy(toml),
  ini: legacy(properties),
  properties: legacy(properties),
  r: legacy(r),
  lua: legacy(lua),
  dart: legacy(dart),
  elm: legacy(elm),
  haskell: legacy(haskell),
  erlang: legacy(erlang),
  clojure: legacy(clojure),
  fortran: legacy(fortran),
  fsharp: legacy(fSharp),
  asm: legacy(gas),
  d: legacy(d),
  julia: legacy(julia),
  vb: legacy(vb),
  sql: () => sql(),
};

// The extension for a language id; plain text (no extension) for ids without a mode.
export function languageSupport(languageId) {
  return modes[languageId]?.() ?? [];
}
