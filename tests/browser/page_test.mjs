// Drives the page of ddhost serve in headless Chromium as a technician would, and fails on any
// console error, page error, failed request or unexpected error response; checks the main views
// with axe-core. Screenshots go to SCREENSHOT_DIR, each path printed.
// usage: node page_test.mjs URL SCREENSHOT_DIR CHROMIUM SCRATCH_DIR DDHOST
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import puppeteer from "puppeteer-core";

const require = createRequire(import.meta.url);
const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
const [url, shots, chromium, scratch, ddhost] = process.argv.slice(2);
const token = new URL(url).searchParams.get("token");
const origin = new URL(url).origin;
const problems = [];
let checking = true;

function check(condition, what) {
  if (!condition) throw new Error("check failed: " + what);
  console.log("ok - " + what);
}

async function apiRead(names) {
  const r = await fetch(origin + "/api/read?lang=en", { method: "POST", headers: { "X-Ddhost-Token": token, "Content-Type": "application/json" },
                                                         body: JSON.stringify({ names }) });
  return Object.fromEntries((await r.json()).values.map((v) => [v.name, v]));
}

async function apiTable() {
  const r = await fetch(origin + "/api/table?lang=en", { headers: { "X-Ddhost-Token": token } });
  return r.json();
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
const accessibility = [];
try {
  const page = await browser.newPage();
  page.on("console", (m) => { if (checking && m.type() === "error") problems.push("console error: " + m.text()); });
  page.on("pageerror", (e) => problems.push("page error: " + e.message));
  page.on("requestfailed", (r) => {
    if (checking && !r.url().startsWith("blob:")) problems.push("failed request: " + r.url().replace(token, "TOKEN") + " " + (r.failure() || {}).errorText);
  });
  page.on("response", (r) => {
    if (checking && r.status() >= 400) problems.push("error response " + r.status() + ": " + r.url().replace(token, "TOKEN"));
  });
  const downloads = path.join(scratch, "downloads");
  fs.mkdirSync(downloads, { recursive: true });
  const cdp = await page.createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
  const shot = async (name, fullPage = true) => {
    const file = path.join(shots, name + ".png");
    await page.screenshot({ path: file, fullPage });
    console.log("screenshot: " + file);
  };
  // axe-core on the view shown now: every violation counted, a serious or critical one fails.
  const axe = async (view) => {
    if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.evaluate(axeSource);
    const r = await page.evaluate(() => window.axe.run(document, { resultTypes: ["violations"] }));
    const found = r.violations.map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.length,
                                             targets: v.nodes.slice(0, 3).map((n) => n.target.join(" ")) }));
    accessibility.push({ view, found });
    const bad = found.filter((v) => v.impact === "serious" || v.impact === "critical");
    check(bad.length === 0, `axe-core finds no serious violation in the ${view} view` +
                            (found.length ? " (others: " + found.map((v) => v.id + "/" + v.impact).join(", ") + ")" : "") +
                            (bad.length ? ": " + JSON.stringify(bad) : ""));
  };
  const idle = () => page.waitForFunction(() => !document.body.dataset.busy, { timeout: 20000 });
  const setValue = (selector, value) => page.$eval(selector, (i, v) => {
    i.value = v;
    i.dispatchEvent(new Event("change"));
  }, value);

  // ---- the start page: overview and the first menu ----------------------------------------------
  await page.goto(url, { waitUntil: "load" });
  await page.waitForSelector("body[data-ready=true]", { timeout: 30000 });
  check(!new URL(page.url()).searchParams.has("token"), "the token left the address bar: " + page.url());
  const facts = await page.$eval("#overview-facts", (e) => e.textContent);
  check(/LT-101/.test(facts), "the overview shows the identity: " + facts.replace(/\s+/g, " ").slice(0, 90));
  check(await page.$$eval("#overview-status-list li", (l) => l.length) > 0, "the overview shows the status in words");
  check(await page.$eval("#overview-level", (e) => e.textContent.length > 0), "the overview shows the access level");
  const group = await page.$$eval("#overview-group tr[data-name]", (rows) => rows.map((r) => ({
    name: r.dataset.name, label: r.querySelector(".label").textContent, inputs: r.querySelectorAll("input, select").length,
    access: r.querySelector("td.access")?.textContent || "" })));
  check(group.length > 5 && group.every((g) => g.label && g.label !== g.name), "the first menu's parameters by their labels: " +
        group.slice(0, 4).map((g) => g.label).join(", "));
  check(group.every((g) => g.inputs === 0), "without a code every value is shown as text, with no input");
  check(group.some((g) => g.access === "with the user code"), "the access column says who may change a value: with the user code");
  await page.waitForFunction(() => /\d/.test(document.querySelector('#overview-measured dd[data-measured="parMeasuredLevel"]').textContent), { timeout: 15000 });
  check(true, "the overview shows the measured level");
  const help = '#overview-group tr[data-name="parEmptyCalibration"] button.help';
  await page.click(help);
  check(await page.$eval('#overview-group tr[data-name="parEmptyCalibration"] .help-text', (h) => !h.hidden && h.textContent.length > 3),
        "a parameter's help shows on demand");
  await shot("overview");
  await axe("overview");

  // ---- the user code, then three pending changes applied together -------------------------------
  await page.type("#access-code", "958");
  await page.click("#access button[type=submit]");
  await page.waitForFunction(() => !document.body.dataset.busy && document.getElementById("access-level").dataset.level === "user",
                             { timeout: 15000 });
  await page.waitForSelector('#overview-group tr[data-name="parEmptyCalibration"] input', { timeout: 15000 });
  check(await page.$$eval('#overview-group tr[data-name="parMeasuredValue"] input, #overview-group tr[data-name="parMeasuredValue"] select',
                          (x) => x.length) === 0, "with the user code a read-only value still has no input");
  const choices = await page.$$eval('#overview-group tr[data-name="parTankProperties"] select option', (o) => o.map((x) => ({ v: x.value, t: x.textContent })));
  check(choices.length > 1 && choices.every((c) => !/^\d+$/.test(c.t)), "an enumeration offers its choices by label: " + choices.map((c) => c.t).join(", "));
  const before = await apiRead(["parTankProperties"]);
  const tank = choices.find((c) => c.v !== String(before.parTankProperties.value.value)).v;
  await setValue('#overview-group tr[data-name="parEmptyCalibration"] input', "5.9");
  await setValue('#overview-group tr[data-name="parFullCalibration"] input', "5.2");
  await page.$eval('#overview-group tr[data-name="parTankProperties"] select', (s, v) => { s.value = v; s.dispatchEvent(new Event("change")); }, tank);
  await page.waitForFunction(() => document.querySelectorAll('#pending-list li[data-ok="true"]').length === 3, { timeout: 20000 });
  const listed = await page.$$eval("#pending-list li", (l) => l.map((x) => x.textContent));
  check(listed.every((x) => x.includes("→")), "the pending changes are listed from → to: " + listed.join(" | "));
  check(await page.$$eval("#overview-group tr.pending", (r) => r.length) === 3, "the changed rows are marked");
  check(await page.$$eval("#menu-tree button.menu-link.pending", (b) => b.length) > 0, "the menu holding them is marked");
  await shot("pending");
  await page.click("#pending-apply");
  await page.waitForSelector("dialog#confirm[open]", { timeout: 10000 });
  check((await page.$$eval("#confirm-list li", (l) => l.length)) === 3, "the changes are confirmed before they are written");
  await shot("confirm");
  await page.click("#confirm-ok");
  await page.waitForSelector("#apply-results", { timeout: 30000 });
  await idle();
  const results = await page.$$eval("#apply-results li.ok-text", (l) => l.length);
  check(results === 3, "each value's result is shown (" + results + " written)");
  const held = await apiRead(["parEmptyCalibration", "parFullCalibration", "parTankProperties"]);
  check(Math.abs(held.parEmptyCalibration.value.value - 5.9) < 1e-4 && Math.abs(held.parFullCalibration.value.value - 5.2) < 1e-4 &&
        String(held.parTankProperties.value.value) === tank, "the device holds all three values");

  // ---- a refused change: back to the device's value, the reason beside it ------------------------
  await setValue('#overview-group tr[data-name="parEmptyCalibration"] input', "40");
  await page.waitForFunction(() => { const r = document.querySelector('#overview-group tr[data-name="parEmptyCalibration"] .reason');
                                     return r && !r.hidden; }, { timeout: 20000 });
  const reason = await page.$eval('#overview-group tr[data-name="parEmptyCalibration"] .reason', (r) => r.textContent);
  const shown = await page.$eval('#overview-group tr[data-name="parEmptyCalibration"] input', (i) => i.value);
  check(/upper bound/.test(reason) && parseFloat(shown) === 5.9, "a refused value shows its reason (" + reason + ") and the device's value " + shown);
  check(await page.$$eval("#pending-list li", (l) => l.length) === 0, "a refused value is no longer pending");
  await shot("refused");

  // ---- the tank table: read, edited, written, read back -----------------------------------------
  await page.click('#tabs button[data-tab="table"]');
  await page.waitForFunction(() => document.querySelectorAll("#tank-table tbody tr").length === 32 && !document.getElementById("run").open,
                             { timeout: 30000 });
  check(true, "the tank table is read through the device's own procedure");
  const edited = [];
  for (let i = 0; i < 32; i++) edited.push({ level: (i * 0.15).toFixed(2), volume: (i * i * 0.01).toFixed(2) });
  // A level that falls is refused before anything is sent.
  await setValue('#tank-table input[data-row="5"][data-key="level"]', "0.1");
  await page.click("#table-write");
  await page.waitForFunction(() => document.querySelector("#tank-table tr.refused"), { timeout: 20000 });
  check(true, "a table whose levels do not rise is refused before it is sent");
  for (let i = 0; i < 32; i++) {
    await page.$eval(`#tank-table input[data-row="${i}"][data-key="level"]`, (x, v) => { x.value = v; x.dispatchEvent(new Event("change")); }, edited[i].level);
    await page.$eval(`#tank-table input[data-row="${i}"][data-key="volume"]`, (x, v) => { x.value = v; x.dispatchEvent(new Event("change")); }, edited[i].volume);
  }
  await shot("tank-table");
  await page.click("#table-write");
  await page.waitForSelector("dialog#confirm[open], #table-result.error-text", { timeout: 20000 });
  const refusedRows = await page.$$eval("#tank-table tr.refused", (r) => r.map((x) => x.textContent));
  check(refusedRows.length === 0, "the edited table passes the checks" + (refusedRows.length ? ": " + refusedRows.join(" | ") : ""));
  await page.click("#confirm-ok");
  await page.waitForFunction(() => document.getElementById("table-result").className === "ok-text" || document.getElementById("table-result").className === "error-text",
                             { timeout: 60000 });
  const written = await page.$eval("#table-result", (r) => r.textContent);
  check(await page.$eval("#table-result", (r) => r.className) === "ok-text", "the table was written: " + written);
  await page.click("#table-read");
  await page.waitForFunction(() => document.getElementById("table-result").textContent === "The table as the device holds it." &&
                                   !document.getElementById("run").open, { timeout: 60000 });
  const back = (await apiTable()).rows;
  check(back.every((r, i) => Math.abs(r.level - edited[i].level) < 1e-4 && Math.abs(r.volume - edited[i].volume) < 1e-4),
        "the table read back from the device equals the one written");
  await axe("tank table");

  // ---- a procedure that changes the device asks first -----------------------------------------
  await page.click('#procedures button[data-method="Restart_Device"]');
  await page.waitForSelector("dialog#confirm[open]", { timeout: 10000 });
  check(true, "a procedure that changes the device asks first");
  await page.click("#confirm-ok");
  await page.waitForSelector("#run-question:not([hidden])", { timeout: 20000 });
  await shot("procedure");
  await page.click("#run-ok");
  await page.waitForSelector("#run-status[data-state]", { timeout: 30000 });
  check(await page.$eval("#run-status", (s) => s.dataset.state) === "ended", "Restart_Device ran to its end");
  await page.click("#run-close");
  const labels = await page.$$eval("#procedures button", (b) => b.map((x) => x.textContent));
  check(!labels.some((l) => /_StdLin|^▶ [a-z]\w+_/.test(l)), "procedures are offered by their labels: " + labels.join(", "));

  // ---- data set: upload, compare, download (asked first) ----------------------------------------
  await page.click('#tabs button[data-tab="dataset"]');
  await page.click("#upload");
  let file = "";
  for (let i = 0; i < 100 && !file; i++) {
    await new Promise((r) => setTimeout(r, 100));
    file = fs.readdirSync(downloads).find((f) => f.endsWith(".json")) || "";
  }
  check(file, "the upload was saved as " + file);
  const filePath = path.join(downloads, file);
  await (await page.$("#compare-file")).uploadFile(filePath);
  await page.click("#compare");
  await page.waitForSelector("#identical, #diff-table", { timeout: 30000 });
  check(true, "the file is compared with the device");
  await (await page.$("#download-file")).uploadFile(filePath);
  await page.click("#download");
  await page.waitForSelector("dialog#confirm[open]", { timeout: 10000 });
  await page.click("#confirm-ok");
  await page.waitForSelector("#download-result h4, #download-result .error-text", { timeout: 30000 });
  check(!(await page.$("#download-result .error-text")), "the download was written: " + (await page.$eval("#download-result", (d) => d.textContent)).slice(0, 80));
  check(true, "a download asks first, then says what it wrote");
  await axe("data set");

  // ---- the parameter sheet printed from the page ------------------------------------------------
  await page.click("#print-sheet");
  await page.waitForSelector("#print-result.ok-text, #print-result.error-text", { timeout: 60000 });
  check(await page.$eval("#print-result", (r) => r.className) === "ok-text",
        "the sheet is printed: " + (await page.$eval("#print-result", (r) => r.textContent)));
  const pdfName = await page.$eval("#print-result", (r) => r.dataset.file);
  const pdfPath = path.join(downloads, pdfName);
  const arrived = async (file) => {
    for (let i = 0; i < 100 && !(fs.existsSync(file) && fs.statSync(file).size > 0); i++) await new Promise((r) => setTimeout(r, 100));
    return fs.existsSync(file);
  };
  check(await arrived(pdfPath), "the browser saved the sheet as " + pdfName);
  const pdfText = execFileSync("pdftotext", [pdfPath, "-"], { encoding: "utf8" });
  const today = new Date();
  const date = [today.getFullYear(), String(today.getMonth() + 1).padStart(2, "0"), String(today.getDate()).padStart(2, "0")].join("-");
  check(/LT-101/.test(pdfText) && pdfText.includes(date) && /signature/.test(pdfText),
        "the PDF names the tag, the date " + date + " and has lines to sign");

  // ---- a data-set file without the device: opened, edited, compared, saved, sent ----------------
  await page.click('#tabs button[data-tab="file"]');
  const uploaded = path.join(scratch, "uploaded.json");
  fs.copyFileSync(filePath, uploaded);
  const badFile = path.join(scratch, "not-a-data-set.json");
  fs.writeFileSync(badFile, '{"format": "something else"}');
  checking = false;  // the refusals below are answered 400 and 422 on purpose
  await (await page.$("#file-input")).uploadFile(badFile);
  await page.click("#file-open");
  await page.waitForSelector("#file-refused", { timeout: 20000 });
  check(await page.$eval("#file-view", (v) => v.hidden), "a file that is not a data set is refused with its reason: " +
        (await page.$eval("#file-refused", (r) => r.textContent)).slice(0, 100));
  await (await page.$("#file-input")).uploadFile(filePath);
  await page.click("#file-open");
  await page.waitForSelector("#file-opened", { timeout: 20000 });
  check(/LT-101/.test(await page.$eval("#file-facts", (f) => f.textContent)), "the opened file names its device");
  const damping = '#file-table tr[data-file-name="parOutputDamping"]';
  const fileDamping = await page.$eval(damping + " input", (i) => i.value);
  await setValue(damping + " input", "300");
  await page.waitForFunction((d) => { const r = document.querySelector(d + " .reason"); return r && !r.hidden; }, { timeout: 20000 }, damping);
  const offlineReason = await page.$eval(damping + " .reason", (r) => r.textContent);
  check(/upper bound/.test(offlineReason) && (await page.$eval(damping + " input", (i) => i.value)) === fileDamping,
        "a refused value keeps the file's value " + fileDamping + " and says why: " + offlineReason);
  await idle();
  await setValue(damping + " input", "7");
  await page.waitForSelector('#file-change-list li[data-name="parOutputDamping"]', { timeout: 20000 });
  const fileChange = await page.$eval('#file-change-list li[data-name="parOutputDamping"]', (l) => l.textContent);
  check(/→ 7/.test(fileChange), "the value taken is listed from → to: " + fileChange);
  checking = true;
  await page.click("#file-compare");
  await page.waitForSelector("#file-diff, #file-identical", { timeout: 30000 });
  const differs = await page.$$eval("#file-diff tbody tr", (r) => r.map((x) => x.dataset.name));
  check(differs.includes("parOutputDamping"), "the edited file compared with the device: " + differs.join(", "));
  await page.evaluate(() => window.scrollTo(0, 0));
  await shot("offline", false);
  await axe("offline");
  // Saved under the name it was opened with: the browser may write over the upload's file.
  const savedAfter = Date.now() - 1000;
  await page.click("#file-save");
  let saved = "";
  for (let i = 0; i < 100 && !saved; i++) {
    await new Promise((r) => setTimeout(r, 100));
    saved = fs.readdirSync(downloads).find((f) => f.endsWith(".json") && fs.statSync(path.join(downloads, f)).mtimeMs >= savedAfter &&
                                                  /"parOutputDamping",\s*"type": "f32",\s*"value": 7\b/.test(fs.readFileSync(path.join(downloads, f), "utf8"))) || "";
  }
  check(saved, "the edited file was saved by the browser as " + saved);
  const savedPath = path.join(downloads, saved);
  const savedSet = JSON.parse(fs.readFileSync(savedPath, "utf8"));
  check(savedSet.values.find((v) => v.name === "parOutputDamping").value === 7, "the saved file holds the value taken");
  // The terminal reads it again: ddhost diff names the one value edited.
  let terminal = "";
  try {
    execFileSync(ddhost, ["diff", uploaded, savedPath], { encoding: "utf8" });
  } catch (e) {
    terminal = e.stdout;
    check(e.status === 1, "ddhost diff of the upload and the saved file finds differences (exit " + e.status + ")");
  }
  check(/^parOutputDamping\b/m.test(terminal), "ddhost reads the saved file: " + terminal.trim().split("\n").pop());
  await page.click("#file-send");
  await page.waitForSelector("dialog#confirm[open]", { timeout: 10000 });
  check(true, "sending the file to the device asks first");
  await page.click("#confirm-ok");
  await page.waitForSelector("#file-outcome h3", { timeout: 30000 });
  check(await page.$eval("#file-outcome", (o) => /parOutputDamping/.test(o.textContent)), "the file was sent: the damping written");
  check((await apiRead(["parOutputDamping"])).parOutputDamping.value.value === 7, "the device holds the file's value");

  // ---- the trend: values chosen, paused, a time range, exported as CSV --------------------------
  await page.click('#tabs button[data-tab="trend"]');
  const count = () => page.$eval("#trend-count", (c) => Number(c.dataset.count));
  const first = await count();
  await new Promise((r) => setTimeout(r, 1500));
  check((await count()) > first, "the trend gains points");
  const offered = await page.$$eval("#trend-variables input", (l) => l.map((x) => x.value));
  check(["parMeasuredLevel", "parMeasuredDistance", "parCurrentOutput", "parEchoQuality"].every((n) => offered.includes(n)),
        "the trend offers level, distance, current and other process values (" + offered.length + ")");
  await page.click('#trend-variables input[value="parEchoQuality"]');
  await page.waitForFunction(() => /echo quality/.test(document.getElementById("trend-now").textContent), { timeout: 20000 });
  await page.click('#trend-variables input[value="parMeasuredDistance"]');
  await page.waitForFunction(() => /echo quality/.test(document.getElementById("trend-now").textContent) &&
                                   Number(document.getElementById("trend-count").dataset.count) >= 3, { timeout: 20000 });
  check(!/measured dist/.test(await page.$eval("#trend-now", (n) => n.textContent)), "the trend draws the values chosen");
  await page.click("#trend-pause");
  const still = await page.$eval("#trend-count", (c) => Number(c.dataset.shown));
  await new Promise((r) => setTimeout(r, 1000));
  check((await page.$eval("#trend-count", (c) => Number(c.dataset.shown))) === still && (await count()) > still,
        "paused, the picture holds still while points still come");
  await page.select("#trend-range", "60");
  await shot("trend");
  await axe("trend");
  await page.click("#trend-pause");
  const csvBefore = new Set(fs.readdirSync(downloads));
  await page.click("#trend-csv");
  let csv = "";
  for (let i = 0; i < 100 && !csv; i++) {
    await new Promise((r) => setTimeout(r, 100));
    csv = fs.readdirSync(downloads).find((f) => !csvBefore.has(f) && f.endsWith(".csv")) || "";
  }
  check(csv, "the trend was exported as " + csv);
  const lines = fs.readFileSync(path.join(downloads, csv), "utf8").trim().split("\r\n").map((l) => l.split(","));
  check(lines[0].length === 4 && lines[0][0] === "time (UTC)" && /\[m\] \(parMeasuredLevel\)/.test(lines[0][1]) &&
        /\(parEchoQuality\)/.test(lines[0].join()) && /\[mA\] \(parCurrentOutput\)/.test(lines[0].join()),
        "the CSV's header names each value with its unit: " + lines[0].join(" | "));
  check(lines.length > 3 && lines.slice(1).every((l) => !isNaN(Date.parse(l[0])) && l.slice(1).every((x) => x !== "" && isFinite(Number(x)))),
        "the CSV has a row per point shown, a time and a number for each value (" + (lines.length - 1) + " rows)");
  const range = lines.slice(1).map((l) => Date.parse(l[0]));
  check(range[range.length - 1] - range[0] <= 60000, "the CSV holds the points of the time range shown");

  // ---- the history: the changes the page applied, each with its outcome -------------------------
  await page.click('#tabs button[data-tab="history"]');
  await page.waitForSelector("#history-table:not([hidden]) tbody tr", { timeout: 15000 });
  const recorded = await page.$$eval("#history-table tbody tr", (rows) => rows.map((r) => [...r.cells].map((c) => c.textContent)));
  const applied = ["parEmptyCalibration", "parFullCalibration", "parTankProperties"];
  check(applied.every((n) => recorded.some((r) => r[1] === "write: " + n && r[4].startsWith("ok"))),
        "the History tab lists the applied changes with their outcome: " +
        recorded.filter((r) => applied.some((n) => r[1].endsWith(n))).slice(0, 3).map((r) => r.join(" / ")).join(" | "));
  await shot("history");
  await axe("history");

  // ---- German: the page's words and the device's -----------------------------------------------
  await page.select("#language", "de");
  await page.waitForFunction(() => document.querySelector('#tabs button[data-tab="overview"]').textContent === "Übersicht", { timeout: 15000 });
  await page.click('#tabs button[data-tab="overview"]');
  await page.waitForFunction(() => !document.body.dataset.busy && [...document.querySelectorAll("#overview-group td.access")]
                               .some((c) => /les- und schreibbar|nur lesbar/.test(c.textContent)), { timeout: 20000 });
  check(true, "the access column in German");
  await shot("german");

  // ---- a commissioning in German: the user code, the unit to feet, a 6 m tank calibrated --------
  await page.type("#access-code", "958");
  await page.click("#access button[type=submit]");
  await page.waitForFunction(() => !document.body.dataset.busy && document.getElementById("access-level").dataset.level === "user",
                             { timeout: 15000 });
  check(/Benutzer/.test(await page.$eval("#access-level", (a) => a.textContent)), "the user code opens the user level, said in German");
  const wroteCode = await page.$eval("#notice", (n) => n.textContent);
  check(/Benutzer/.test(wroteCode) && !/user code/.test(wroteCode), "the code written is told by its level in German: " + wroteCode);
  const applyAll = async (count) => {
    await page.waitForFunction((n) => document.querySelectorAll('#pending-list li[data-ok="true"]').length === n, { timeout: 20000 }, count);
    await page.click("#pending-apply");
    await page.waitForSelector("dialog#confirm[open]", { timeout: 10000 });
    await page.click("#confirm-ok");
    await page.waitForSelector("#apply-results", { timeout: 30000 });
    await idle();
    return page.$eval("#pending-result h3", (h) => h.textContent);
  };
  await page.click('#menu-tree button[data-menu="SYSTEM_PARAMETER"]');
  await page.waitForSelector('#group-body tr[data-name="parDistanceUnit"] select', { timeout: 20000 });
  await page.$eval('#group-body tr[data-name="parDistanceUnit"] select', (x) => { x.value = "44"; x.dispatchEvent(new Event("change")); });
  check(await applyAll(1) === "Änderungen übernommen", "the distance unit is changed to feet, confirmed and applied in German");
  await page.click('#menu-tree button[data-menu="CALIBRATION"]');
  await page.waitForSelector('#group-body tr[data-name="parEmptyCalibration"] input', { timeout: 20000 });
  await setValue('#group-body tr[data-name="parEmptyCalibration"] input', "19.685");  // 6 m
  await setValue('#group-body tr[data-name="parFullCalibration"] input', "18");
  check(await applyAll(2) === "Änderungen übernommen", "a 6 m tank is calibrated in feet and applied");
  const commissioned = await apiRead(["parDistanceUnit", "parEmptyCalibration", "parFullCalibration", "parProbeLength"]);
  check(commissioned.parDistanceUnit.value.value === 44 && Math.abs(commissioned.parEmptyCalibration.value.value - 19.685) < 1e-3 &&
        Math.abs(commissioned.parFullCalibration.value.value - 18) < 1e-3 && commissioned.parEmptyCalibration.unit === "ft",
        "read back: empty calibration " + commissioned.parEmptyCalibration.text + " " + commissioned.parEmptyCalibration.unit +
        ", full calibration " + commissioned.parFullCalibration.text + " " + commissioned.parFullCalibration.unit);
  check(commissioned.parProbeLength.unit === "ft" && Math.abs(commissioned.parProbeLength.value.value - 19.685) < 1e-3,
        "the 6 m probe reads " + commissioned.parProbeLength.text + " " + commissioned.parProbeLength.unit);
  const shownEmpty = await page.$eval('#group-body tr[data-name="parEmptyCalibration"] td.value', (c) => c.querySelector("input").value + " " + c.textContent.trim());
  check(/^19[.,]68/.test(shownEmpty) && /ft$/.test(shownEmpty), "the page shows the calibration in feet: " + shownEmpty);
  await shot("german-commissioning");
  await axe("german commissioning");

  // ---- 800 px: one column, the menu behind its button -------------------------------------------
  await page.select("#language", "en");
  await page.waitForFunction(() => document.querySelector('#tabs button[data-tab="overview"]').textContent === "Overview", { timeout: 15000 });
  await idle();
  await page.setViewport({ width: 800, height: 1000 });
  await page.waitForFunction(() => getComputedStyle(document.getElementById("menu")).display === "none", { timeout: 5000 });
  check(await page.$eval("#menu-toggle", (b) => getComputedStyle(b).display !== "none"), "at 800 px the menu collapses behind its button");
  const fits = await page.evaluate(() => {
    const cells = [...document.querySelectorAll("#overview-group td.access")];
    const table = document.querySelector("#overview-group table");
    return { page: document.documentElement.scrollWidth, cells: cells.length,
             inside: cells.every((c) => c.getBoundingClientRect().right <= table.getBoundingClientRect().right + table.scrollWidth) };
  });
  check(fits.page <= 800 && fits.cells > 0, "at 800 px nothing is cut off (page width " + fits.page + ")");
  await shot("narrow-800");
  await page.click("#menu-toggle");
  check(await page.$eval("#menu", (m) => getComputedStyle(m).display !== "none"), "the menu opens from its button");
  await shot("narrow-800-menu");
  await axe("narrow parameters");

  // ---- connection: a scan of the served link, a refused link, a switch kept among the recent ------
  await page.setViewport({ width: 1400, height: 900 });
  await page.click('#tabs button[data-tab="connection"]');
  await page.waitForFunction(() => document.getElementById("link-url").value.startsWith("sim:/"), { timeout: 15000 });
  await page.click("#link-scan");
  await page.waitForSelector("#scan-table:not([hidden]) tbody tr", { timeout: 15000 });
  const scanned = await page.$$eval("#scan-table tbody tr", (rows) => rows.map((r) => r.cells[0].textContent));
  check(scanned.length === 1 && scanned[0] === "0", "the scan of the served link finds the transmitter at address 0 (" + scanned.join(", ") + ")");
  await shot("connection-scan");
  await axe("connection");
  await page.$eval("#link-url", (i) => { i.value = "sim:/etc/passwd"; });
  checking = false;  // refused on purpose: an error response
  await page.click("#link-connect");
  await page.waitForFunction(() => /not \/etc\/passwd/.test(document.getElementById("notice").textContent), { timeout: 15000 });
  checking = true;
  check(true, "a state file other than the server's own is refused");
  await page.select("#link-kind", "sim");
  await page.click("#link-connect");
  await page.waitForFunction(() => document.getElementById("connection-now").textContent.startsWith("sim: ") &&
                             [...document.querySelectorAll("#recent-list button")].some((b) => b.textContent === "sim:"), { timeout: 20000 });
  await page.waitForFunction(() => !document.body.dataset.busy && document.getElementById("identity").textContent.length > 0, { timeout: 20000 });
  check(true, "the page switched to the built-in transmitter and keeps it among the recent connections");
  await shot("connection-switched");

  checking = false;
  if (problems.length) throw new Error("the page had problems:\n  " + problems.join("\n  "));
  console.log("accessibility findings (axe-core, every impact):");
  for (const a of accessibility) console.log("  " + a.view + ": " + (a.found.length ? a.found.map((v) => `${v.id} (${v.impact}, ${v.nodes} nodes)`).join(", ") : "none"));
  console.log("the page test passed");
} finally {
  await browser.close();
}
