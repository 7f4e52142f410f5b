// Drives the page of ddhost serve in headless Chromium as a user would, and fails on any
// console error, page error, failed request or unexpected error response.
// usage: node page_test.mjs URL SCREENSHOT_DIR CHROMIUM SCRATCH_DIR
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

const [url, shots, chromium, scratch] = process.argv.slice(2);
const token = new URL(url).searchParams.get("token");
const origin = new URL(url).origin;
const problems = [];
let expectedRefusals = 0;  // error responses the test provokes on purpose (a refused write)
let checking = true;

function check(condition, what) {
  if (!condition) throw new Error("check failed: " + what);
  console.log("ok - " + what);
}

// The menus from root_menu down to the one that holds `name` (an entry of that kind).
async function pathTo(name, kind) {
  const r = await fetch(origin + "/api/menu?lang=en", { headers: { "X-Ddhost-Token": token } });
  const menu = await r.json();
  const walk = (node, trail) => {
    for (const e of node.items || []) {
      if (e.kind === kind && e.name === name) return trail;
      if (e.kind === "menu" && !e.shownAbove) { const f = walk(e, [...trail, e.name]); if (f) return f; }
    }
    return null;
  };
  const found = walk(menu.menu, []);
  if (!found) throw new Error(name + " is in no menu");
  return found;
}

const profile = fs.mkdtempSync(path.join(scratch, "chromium-profile-"));
const browser = await puppeteer.launch({
  executablePath: chromium,
  ignoreDefaultArgs: true,
  args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--user-data-dir=" + profile, "--window-size=1400,900", "about:blank"],
  defaultViewport: { width: 1400, height: 900 },
});
try {
  const page = await browser.newPage();
  page.on("console", (m) => {
    if (!checking || m.type() !== "error") return;
    if (expectedRefusals > 0 && /status of 422/.test(m.text())) return;
    problems.push("console error: " + m.text());
  });
  page.on("pageerror", (e) => problems.push("page error: " + e.message));
  page.on("requestfailed", (r) => {
    if (checking && !r.url().startsWith("blob:")) problems.push("failed request: " + r.url().replace(token, "TOKEN") + " " + (r.failure() || {}).errorText);
  });
  page.on("response", (r) => {
    if (!checking || r.status() < 400) return;
    if (r.status() === 422 && r.url().includes("/api/write") && expectedRefusals > 0) return;
    problems.push("error response " + r.status() + ": " + r.url().replace(token, "TOKEN"));
  });
  const downloads = path.join(scratch, "downloads");
  fs.mkdirSync(downloads, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });

  // The page: identity, status, menu tree.
  await page.goto(url, { waitUntil: "load" });
  await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
  const name = await page.$eval("#device-name", (e) => e.textContent);
  check(name.length > 3 && !name.includes("…"), "the identity is shown: " + name);
  check(await page.$$eval("#status-words .word", (w) => w.length) > 0, "the status is shown in words");
  check(await page.$$eval("#menu-tree button.menu-link", (b) => b.length) > 3, "the menu tree is drawn");
  const labelEn = await page.$eval("#menu-tree button.menu-link", (b) => b.textContent);

  // Walk to parOutputDamping.
  const trail = await pathTo("parOutputDamping", "variable");
  for (const m of trail) {
    await page.click(`#menu-tree button.menu-link[data-menu="${m}"]`);
  }
  const row = 'tr[data-name="parOutputDamping"]';
  await page.waitForSelector(row, { timeout: 15000 });
  check(true, "walked to parOutputDamping through " + trail.join(" > "));
  const unit = await page.$eval(`${row} .editor span`, (s) => s.textContent.trim());
  check(unit.length > 0, "its value is shown with its unit: " + unit);
  await page.screenshot({ path: path.join(shots, "parameters.png") });

  // Without the user code: refused, with the reason.
  const writeDamping = async (value) => {
    await page.$eval(`${row} input[type=text]`, (i, v) => { i.value = v; }, value);
    await page.click(`${row} button.write`);
    await page.waitForFunction(() => !document.body.dataset.busy && !document.getElementById("notice").hidden, { timeout: 15000 });
    return page.$eval("#notice", (n) => ({ text: n.textContent, ok: n.classList.contains("ok") }));
  };
  expectedRefusals = 1;
  let n = await writeDamping("7");
  check(!n.ok && /read-only/.test(n.text) && /nothing was sent/.test(n.text), "refused without the user code: " + n.text);
  expectedRefusals = 0;
  await page.screenshot({ path: path.join(shots, "refused.png") });

  // The user code, then written and read back.
  await page.type("#access-code", "958");
  await page.click("#access button[type=submit]");
  await page.waitForFunction(() => !document.body.dataset.busy && document.getElementById("access-level").dataset.level === "user",
                             { timeout: 15000 });
  check(true, "the user code opened the user level");
  await page.waitForSelector(row);
  n = await writeDamping("7");
  check(n.ok, "written with the user code: " + n.text);
  await page.waitForFunction((r) => { const i = document.querySelector(r + " input[type=text]"); return i && parseFloat(i.value) === 7; },
                             { timeout: 15000 }, row);
  check(true, "read back as 7");

  // German.
  await page.select("#language", "de");
  await page.waitForFunction(() => document.querySelector('#tabs button[data-tab="dataset"]').textContent === "Datensatz", { timeout: 15000 });
  await page.waitForFunction((en) => !document.body.dataset.busy && document.querySelector("#menu-tree button.menu-link").textContent !== en,
                             { timeout: 15000 }, labelEn);
  check(true, "switched to German: the page's words and the device's labels");
  await page.waitForSelector(row);
  await page.screenshot({ path: path.join(shots, "german.png") });

  // Restart_Device, answering its question.
  await page.waitForSelector('#procedures button[data-method="Restart_Device"]', { timeout: 15000 });
  await page.click('#procedures button[data-method="Restart_Device"]');
  await page.waitForSelector("#run-question:not([hidden])", { timeout: 20000 });
  const question = await page.$eval("#run-question-text", (q) => q.textContent);
  check(question.length > 0, "Restart_Device asks: " + question);
  await page.screenshot({ path: path.join(shots, "procedure.png") });
  await page.click("#run-ok");
  await page.waitForSelector("#run-status[data-state]", { timeout: 30000 });
  const state = await page.$eval("#run-status", (s) => s.dataset.state);
  check(state === "ended", "Restart_Device ran to its end");
  await page.click("#run-close");

  // Upload to a file, change the device, compare, download.
  await page.click('#tabs button[data-tab="dataset"]');
  await page.click("#upload");
  let file = "";
  for (let i = 0; i < 100 && !file; i++) {
    await new Promise((r) => setTimeout(r, 100));
    file = fs.readdirSync(downloads).find((f) => f.endsWith(".json")) || "";
  }
  check(file, "the upload was saved as " + file);
  const filePath = path.join(downloads, file);
  check(JSON.parse(fs.readFileSync(filePath, "utf8")).values, "the file is a data set");
  await fetch(origin + "/api/write", { method: "POST", headers: { "X-Ddhost-Token": token, "Content-Type": "application/json" },
                                       body: JSON.stringify({ name: "parOperationCode", value: "958" }) });
  const w = await fetch(origin + "/api/write", { method: "POST", headers: { "X-Ddhost-Token": token, "Content-Type": "application/json" },
                                                 body: JSON.stringify({ name: "parOutputDamping", value: "9" }) });
  check(w.ok, "the device changed after the upload");
  await (await page.$("#compare-file")).uploadFile(filePath);
  await page.click("#compare");
  await page.waitForSelector("#diff-table", { timeout: 30000 });
  const rows = await page.$$eval("#diff-table tbody tr", (r) => r.map((x) => x.textContent));
  check(rows.some((r) => r.includes("parOutputDamping")), "the comparison lists parOutputDamping");
  await page.screenshot({ path: path.join(shots, "compare.png") });
  await (await page.$("#download-file")).uploadFile(filePath);
  await page.click("#download");
  await page.waitForSelector("#written", { timeout: 30000 });
  const written = await page.$eval("#written", (u) => u.textContent);
  check(written.includes("parOutputDamping"), "the download wrote parOutputDamping back");

  // The trend gains points.
  await page.click('#tabs button[data-tab="trend"]');
  const count = () => page.$eval("#trend-count", (c) => Number(c.dataset.count));
  const before = await count();
  await new Promise((r) => setTimeout(r, 2000));
  const after = await count();
  check(after > before, `the trend gained points (${before} -> ${after})`);
  await page.screenshot({ path: path.join(shots, "trend.png") });

  // Back to English for the overview picture.
  await page.select("#language", "en");
  await page.waitForFunction(() => document.querySelector('#tabs button[data-tab="dataset"]').textContent === "Data set", { timeout: 15000 });
  await page.click('#tabs button[data-tab="parameters"]');
  await page.waitForFunction((r) => !document.body.dataset.busy && document.querySelector(r + " button.write")?.textContent === "Write",
                             { timeout: 15000 }, row);
  await page.screenshot({ path: path.join(shots, "overview.png") });

  checking = false;
  if (problems.length) throw new Error("the page had problems:\n  " + problems.join("\n  "));
  console.log("the page test passed");
} finally {
  await browser.close();
}
