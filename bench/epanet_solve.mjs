// Solves one EPANET input file with epanet-js as a whole process, for the side-by-side timing:
// loads the engine, reads the network, solves the hydraulics and writes every node's pressure
// and every link's flow to OUTPUT (as the calculation writes its results file).
// Usage: node epanet_solve.mjs INPUT.inp OUTPUT.txt   (prints the iteration count)
import fs from "fs";
import { Project, Workspace, CountType, NodeProperty, LinkProperty, AnalysisStatistic } from "epanet-js";

const [input, output] = process.argv.slice(2);
const ws = new Workspace();
await ws.loadModule();
const model = new Project(ws);
ws.writeFile("net.inp", fs.readFileSync(input));
model.open("net.inp", "report.rpt", "out.bin");
model.solveH();
const lines = [];
const nodes = model.getCount(CountType.NodeCount);
for (let i = 1; i <= nodes; i++) {
  lines.push(`${model.getNodeId(i)},${model.getNodeValue(i, NodeProperty.Pressure).toFixed(3)}`);
}
const links = model.getCount(CountType.LinkCount);
for (let i = 1; i <= links; i++) {
  lines.push(`${model.getLinkId(i)},${model.getLinkValue(i, LinkProperty.Flow).toFixed(3)}`);
}
fs.writeFileSync(output, lines.join("\n") + "\n");
console.log(`${nodes} nodes, ${model.getStatistic(AnalysisStatistic.Iterations)} iterations`);
model.close();
