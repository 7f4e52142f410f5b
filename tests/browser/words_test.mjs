// The page's fixed words: every word the page shows (data-t in index.html, t("...") in its
// scripts) exists in each of the six languages, and no language has a word English lacks.
// usage: node words_test.mjs PAGE_DIR
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";

const dir = process.argv[2];
const languages = ["en", "de", "fr", "es", "it", "nl"];
// The word tables are in i18n.js and in the scripts of each tab; they run here against a page
// that accepts every call and holds nothing.
const inert = new Proxy(function () {}, { get: (_, key) => (key === Symbol.toPrimitive ? () => "" : inert), apply: () => inert });
// The helpers app.js defines ($, el, t, api ...) are inert here too.
const context = vm.createContext({ document: inert, window: inert, localStorage: inert, sessionStorage: inert, location: inert,
                                   history: inert, fetch: inert, $: inert, el: inert, t: inert, api: inert, console });
const scripts = fs.readdirSync(dir).filter((f) => f.endsWith(".js") && f !== "app.js").sort((a, b) => (a === "i18n.js" ? -1 : b === "i18n.js" ? 1 : a.localeCompare(b)));
for (const f of scripts) vm.runInContext(fs.readFileSync(path.join(dir, f), "utf8"), context, { filename: f });
const WORDS = vm.runInContext("WORDS", context);

const used = new Set();
for (const m of fs.readFileSync(path.join(dir, "index.html"), "utf8").matchAll(/data-t="([A-Za-z0-9_]+)"/g)) used.add(m[1]);
for (const f of fs.readdirSync(dir).filter((f) => f.endsWith(".js")))
  for (const m of fs.readFileSync(path.join(dir, f), "utf8").matchAll(/\bt\("([A-Za-z0-9_]+)"\)/g)) used.add(m[1]);

const problems = [];
for (const key of used) if (!(key in WORDS.en)) problems.push(`"${key}" is shown but has no English word`);
for (const language of languages) {
  if (!WORDS[language]) { problems.push(`no words in ${language}`); continue; }
  for (const key of Object.keys(WORDS.en))
    if (typeof WORDS[language][key] !== "string" || WORDS[language][key] === "") problems.push(`"${key}" has no word in ${language}`);
  for (const key of Object.keys(WORDS[language])) if (!(key in WORDS.en)) problems.push(`"${key}" is in ${language} but not in English`);
}
if (problems.length) {
  console.error(problems.join("\n"));
  process.exit(1);
}
console.log(`${used.size} words shown, each in ${languages.join(", ")}`);
