// One trip typed into the page from its title: a key, g for gallons, the miles and the fuel,
// the miles ended by Enter (typeMiles stops there, at the fuel's prompt); typeTrip ends the
// fuel by Enter too, for the results.
export async function typeMiles(page, miles = '300') {
  await page.keyboard.press('Space');
  await page.keyboard.press('g');
  await page.keyboard.type(miles);
  await page.keyboard.press('Enter');
}

export async function typeToFuel(page, miles = '300', fuel = '10') {
  await typeMiles(page, miles);
  await page.keyboard.type(fuel);
}

export async function typeTrip(page, miles = '300', fuel = '10') {
  await typeToFuel(page, miles, fuel);
  await page.keyboard.press('Enter');
}
