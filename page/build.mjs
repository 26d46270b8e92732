// Bundles the page into dist/: index.html, app.js, app.css and the icon and
// terminal fonts the CSS refers to, so the page works with no network.
import { build } from "esbuild";
import { copyFile, mkdir, rm } from "node:fs/promises";

const dist = new URL("./dist/", import.meta.url);
await rm(dist, { recursive: true, force: true });
await mkdir(dist, { recursive: true });

await build({
  entryPoints: { app: "src/main.js" },
  bundle: true,
  outdir: "dist",
  format: "iife",
  target: ["chrome109"],
  minify: true,
  legalComments: "linked",
  loader: { ".woff2": "file", ".woff": "file", ".ttf": "file", ".eot": "file", ".svg": "file" },
  assetNames: "fonts/[name]-[hash]",
  logLevel: "warning",
});
await copyFile(new URL("./src/index.html", import.meta.url), new URL("index.html", dist));
