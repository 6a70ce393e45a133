// Joins the web player's modules into one classic script, so a page needs a single request and
// also runs opened from disk (where browsers refuse module scripts). It understands the
// module syntax the player uses: named imports of relative files and `export` before a
// function, class, const or let declaration; anything else is an error.
//   node bundle.mjs <entry module> <output file>
import fs from 'node:fs';
import path from 'node:path';

const [entry, out] = process.argv.slice(2);
const order = [], seen = new Map();

function load(file) {
  if (seen.has(file)) {
    if (seen.get(file) === null) throw new Error(`${file}: circular import`);
    return;
  }
  seen.set(file, null);
  const imports = [], exports = [];
  const body = fs.readFileSync(file, 'utf8').split('\n').map((line, n) => {
    const imp = /^import\s*\{([^}]*)\}\s*from\s*'(\.[^']+)';\s*$/.exec(line);
    if (imp) {
      const dep = path.resolve(path.dirname(file), imp[2]);
      load(dep);
      imports.push(`const {${imp[1]}} = ${varOf(dep)};`);
      return '';
    }
    if (/^\s*(import|export)\b/.test(line) && !/^export (async function|function|class|const|let) /.test(line)) {
      throw new Error(`${file}:${n + 1}: unsupported module syntax: ${line.trim()}`);
    }
    const exp = /^export (?:async function|function|class|const|let) ([A-Za-z_$][\w$]*)/.exec(line);
    if (exp) { exports.push(exp[1]); return line.slice('export '.length); }
    return line;
  });
  seen.set(file, { imports, exports, body: body.join('\n') });
  order.push(file);
}

function varOf(file) {
  return `m_${path.basename(file, '.js').replace(/\W/g, '_')}`;
}

load(path.resolve(entry));
let text = `/* Brivo web player. Built from player/html5/src by bundle.mjs: edit the sources. */\n(() => {\n'use strict';\n`;
for (const file of order) {
  const m = seen.get(file);
  text += `\n// ---- ${path.basename(file)} ----\nconst ${varOf(file)} = (() => {\n${m.imports.join('\n')}\n${m.body}\nreturn { ${m.exports.join(', ')} };\n})();\n`;
}
text += '})();\n';
fs.mkdirSync(path.dirname(path.resolve(out)), { recursive: true });
fs.writeFileSync(out, text);
