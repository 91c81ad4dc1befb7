// Writes, for the conformance test of the JSON reader, every case of
// JSONTestSuite as lines: "case NAME", "input HEX" (the input's UTF-16 code
// units) and, for the y_ cases whose text is an object or an array, "expect
// TOKENS": the structure JSON.parse gives, depth first, one token per value:
// O<count> and A<count> (then per member K<hex name>), S<hex string>, N for
// a number, T, F and Z for true, false and null.
// Usage: node expect.js PARSING.JS OUTPUT
const fs = require('fs');
const source = fs.readFileSync(process.argv[2], 'utf8').replace('export default', 'module.exports =');
const cases = eval('(function(){const module={};' + source + ';return module.exports;})()');
const hex = (s) => Array.from({length: s.length}, (_, i) => s.charCodeAt(i).toString(16).padStart(4, '0')).join('');
function tokens(v, out) {
  if (v === null) out.push('Z');
  else if (v === true) out.push('T');
  else if (v === false) out.push('F');
  else if (typeof v === 'number') out.push('N');
  else if (typeof v === 'string') out.push('S' + hex(v));
  else if (Array.isArray(v)) { out.push('A' + v.length); v.forEach((e) => tokens(e, out)); }
  else { const k = Object.keys(v); out.push('O' + k.length); k.forEach((n) => { out.push('K' + hex(n)); tokens(v[n], out); }); }
  return out;
}
const lines = [];
for (const c of cases) {
  lines.push('case ' + c.name, 'input ' + hex(c.input));
  if (c.name.startsWith('y_')) {
    const v = JSON.parse(c.input);
    if (v !== null && typeof v === 'object') lines.push('expect ' + tokens(v, []).join(' '));
  }
}
fs.writeFileSync(process.argv[3], lines.join('\n') + '\n');
