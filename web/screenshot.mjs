// Takes the README's picture of the playground after it rendered its first sample score:
//   node screenshot.mjs [SITE_DIR] [OUT.png]   (defaults ../build/web/site, screenshot.png)
import { launchBrowser, openPage, render, startServer } from './tests/harness.mjs';

const [site = '../build/web/site', out = 'screenshot.png'] = process.argv.slice(2);
const server = await startServer(site);
const browser = await launchBrowser();
try {
  const { page } = await openPage(browser.browser, server.url);
  await page.setViewport({ width: 1100, height: 600 });
  await render(page);
  await page.screenshot({ path: out, fullPage: true });
} finally {
  await browser.close();
  server.close();
}
